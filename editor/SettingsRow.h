#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SqlValue.h"

namespace platform {
class Database;
class RecordSet;
}

// One settings set as a row of table Setup, with each value in its meaning (numbers, truth values,
// picture bytes). The stored forms are the business of the functions below: eight truth values as
// the database's Boolean, five as the words "True"/"False", the colour percentages and the font row
// as decimal text, the pictures as BLOBs. Reading accepts both truth forms everywhere and reads
// numbers from text leniently. The editor and the set-up wizard both load and save through these.
struct SettingsRow {
    std::string SettingsName;
    int Shrink = 0;
    int Columns = 0;
    int Rows = 0;
    bool FileName = false;
    bool Suffix = false;
    bool Thumbnail = false;
    bool ThumbnailFolder = false;
    bool ThumbnailDovecrane = false;
    std::string Background;     // JPEG bytes; empty when the set has no background
    std::string BGName;
    int Header = 0;
    bool DropShadow = false;
    int64_t ID = 0;             // assigned by the database, never written
    bool MaxLandscape = false;
    std::string Font;
    int Fontsize = 0;
    bool LandscapeFill = false;
    std::string HoldingImage;   // JPEG bytes; empty when the set has no holding picture
    std::string HoldingName;
    std::string TextAlign;
    int CyanVal = 0;
    int MagentaVal = 0;
    int YellowVal = 0;
    bool BoldVal = false;
    bool UnderlineVal = false;
    bool ItalicVal = false;
    bool TextBackingVal = false;
    bool FeaturePhoto = false;
    int FontSelectionVal = 0;
    std::string WizardOn = "false";

    friend bool operator==(const SettingsRow&, const SettingsRow&) = default;
};

// The 30 written columns (all but ID) in table order, each value in its stored form.
std::vector<std::pair<std::string, platform::SqlValue>> settingsColumns(const SettingsRow& row);

// The current row of a record set that selected the columns of Setup.
SettingsRow settingsRowFrom(const platform::RecordSet& records);

// The set whose ID is the decimal text id (bound, never spliced); nothing when the select fails or
// finds no row.
std::optional<SettingsRow> readSettingsRow(platform::Database& db, std::string_view id);

// A set as the editor loads it: the row, and the header space and caption size also as the text
// they are stored as, which the editor's fields show unchanged ("25 px" stays "25 px", an empty
// size stays empty).
struct StoredSettings {
    SettingsRow row;
    std::string HeaderText;
    std::string FontsizeText;
};
std::optional<StoredSettings> readStoredSettings(platform::Database& db, std::string_view id);

// Whether a set of exactly this name is stored (the database's own exact comparison). A failed
// select counts as free, as the insert that follows then reports the failure.
bool settingsNameTaken(platform::Database& db, std::string_view name);

// Writes without committing; false when the database reports an error. The update writes over the
// set of this ID only while it still has the name it had when it was read (openedName): a set
// deleted or renamed meanwhile, or another set that took over its ID, is left alone. An update
// that changes no row is a failure too.
bool insertSettingsRow(platform::Database& db, const SettingsRow& row);
bool updateSettingsRow(platform::Database& db, std::string_view id, std::string_view openedName, const SettingsRow& row);

// The wizard flag of table Wizard ("True" or "False"), written whether or not its row exists.
// Without committing; false when the database reports an error.
bool writeWizardFlag(platform::Database& db, bool on);
