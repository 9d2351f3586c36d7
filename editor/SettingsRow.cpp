/*
 * Moves settings sets between SettingsRow values in memory and the Setup table, and writes the
 * flag of table Wizard. Writing goes through settingsColumns(), which turns a row into named
 * values that the insert and the update share; reading goes through settingsRowFrom(), which
 * undoes those stored forms. Nothing here commits, so the caller owns the transaction. A field
 * added to SettingsRow has to go into the select, the column list and the reader together, or it
 * is lost on one of the ways.
 */
#include "editor/SettingsRow.h"

#include "platform/Database.h"
#include "platform/RecordSet.h"

using platform::SqlValue;

namespace {

const char* const kSelectById =
    "SELECT SettingsName, Shrink, Columns, Rows, FileName, Suffix, Thumbnail, ThumbnailFolder, "
    "ThumbnailDovecrane, Background, BGName, Header, DropShadow, ID, MaxLandscape, Font, Fontsize, "
    "LandscapeFill, HoldingImage, HoldingName, TextAlign, CyanVal, MagentaVal, YellowVal, BoldVal, "
    "UnderlineVal, ItalicVal, TextBackingVal, FeaturePhoto, FontSelectionVal, WizardOn "
    "FROM Setup WHERE ID = ?";

SqlValue word(bool value) { return SqlValue(value ? "True" : "False"); }
// Stores a number as text: a CyanVal of 84 becomes "84", which number() in settingsRowFrom() reads
// back as 84.
SqlValue decimal(int value) { return SqlValue(std::to_string(value)); }

}

// The order matters as well as the names: the update binds these values by position, and the
// fuzzer's records carry them without names in this same order.
std::vector<std::pair<std::string, SqlValue>> settingsColumns(const SettingsRow& r)
{
    return {
        {"SettingsName", SqlValue(r.SettingsName)},
        {"Shrink", SqlValue(r.Shrink)},
        {"Columns", SqlValue(r.Columns)},
        {"Rows", SqlValue(r.Rows)},
        {"FileName", SqlValue(r.FileName)},
        {"Suffix", SqlValue(r.Suffix)},
        {"Thumbnail", SqlValue(r.Thumbnail)},
        {"ThumbnailFolder", SqlValue(r.ThumbnailFolder)},
        {"ThumbnailDovecrane", SqlValue(r.ThumbnailDovecrane)},
        {"Background", SqlValue::bytes(r.Background)},
        {"BGName", SqlValue(r.BGName)},
        {"Header", SqlValue(r.Header)},
        {"DropShadow", SqlValue(r.DropShadow)},
        {"MaxLandscape", SqlValue(r.MaxLandscape)},
        {"Font", SqlValue(r.Font)},
        {"FontSize", SqlValue(r.Fontsize)},
        {"LandscapeFill", SqlValue(r.LandscapeFill)},
        {"HoldingImage", SqlValue::bytes(r.HoldingImage)},
        {"HoldingName", SqlValue(r.HoldingName)},
        {"TextAlign", SqlValue(r.TextAlign)},
        {"CyanVal", decimal(r.CyanVal)},
        {"MagentaVal", decimal(r.MagentaVal)},
        {"YellowVal", decimal(r.YellowVal)},
        {"BoldVal", word(r.BoldVal)},
        {"UnderlineVal", word(r.UnderlineVal)},
        {"ItalicVal", word(r.ItalicVal)},
        {"TextBackingVal", word(r.TextBackingVal)},
        {"FeaturePhoto", word(r.FeaturePhoto)},
        {"FontSelectionVal", decimal(r.FontSelectionVal)},
        {"WizardOn", SqlValue(r.WizardOn)},
    };
}

// Neither moves nor closes the record set, so the caller can still take further fields from the
// same row, as readStoredSettings() does.
SettingsRow settingsRowFrom(const platform::RecordSet& rs)
{
    auto text = [&](const char* name) { return rs.Field(name).StringValue(); };
    auto number = [&](const char* name) { return static_cast<int>(rs.Field(name).IntegerValue()); };
    auto truth = [&](const char* name) { return rs.Field(name).BooleanValue(); };
    SettingsRow r;
    r.SettingsName = text("SettingsName");
    r.Shrink = number("Shrink");
    r.Columns = number("Columns");
    r.Rows = number("Rows");
    r.FileName = truth("FileName");
    r.Suffix = truth("Suffix");
    r.Thumbnail = truth("Thumbnail");
    r.ThumbnailFolder = truth("ThumbnailFolder");
    r.ThumbnailDovecrane = truth("ThumbnailDovecrane");
    r.Background = text("Background");
    r.BGName = text("BGName");
    r.Header = number("Header");
    r.DropShadow = truth("DropShadow");
    // The ID passes through a double, which holds whole numbers exactly up to 2^53.
    r.ID = static_cast<int64_t>(rs.Field("ID").DoubleValue());
    r.MaxLandscape = truth("MaxLandscape");
    r.Font = text("Font");
    r.Fontsize = number("FontSize");
    r.LandscapeFill = truth("LandscapeFill");
    r.HoldingImage = text("HoldingImage");
    r.HoldingName = text("HoldingName");
    r.TextAlign = text("TextAlign");
    r.CyanVal = number("CyanVal");
    r.MagentaVal = number("MagentaVal");
    r.YellowVal = number("YellowVal");
    r.BoldVal = truth("BoldVal");
    r.UnderlineVal = truth("UnderlineVal");
    r.ItalicVal = truth("ItalicVal");
    r.TextBackingVal = truth("TextBackingVal");
    r.FeaturePhoto = truth("FeaturePhoto");
    r.FontSelectionVal = number("FontSelectionVal");
    // Unlike the other truth values this one stays text in both directions, so its spelling is
    // kept: the default "false" is stored in lower case, where word() would give "False".
    r.WizardOn = text("WizardOn");
    return r;
}

std::optional<StoredSettings> readStoredSettings(platform::Database& db, std::string_view id)
{
    std::optional<platform::RecordSet> rs = db.SQLSelect(kSelectById, {SqlValue(id)});
    if (!rs || rs->Eof()) return std::nullopt;
    // Header and FontSize are taken twice, as numbers inside the row and as their stored text, and
    // both have to be read before the record set is closed.
    StoredSettings stored{settingsRowFrom(*rs), rs->Field("Header").StringValue(), rs->Field("FontSize").StringValue()};
    rs->Close();
    return stored;
}

std::optional<SettingsRow> readSettingsRow(platform::Database& db, std::string_view id)
{
    std::optional<StoredSettings> stored = readStoredSettings(db, id);
    if (!stored) return std::nullopt;
    // Moving hands over the picture bytes without copying them; the two text forms are dropped
    // with the rest of stored.
    return std::move(stored->row);
}

bool settingsNameTaken(platform::Database& db, std::string_view name)
{
    std::optional<platform::RecordSet> rs = db.SQLSelect("SELECT ID FROM Setup WHERE SettingsName = ?", {SqlValue(name)});
    return rs && !rs->Eof();
}

bool insertSettingsRow(platform::Database& db, const SettingsRow& row)
{
    return db.InsertRecord("Setup", settingsColumns(row)) && !db.Error();
}

// The WHERE clause sees the name as stored before the update, so a rename works: opened as "A"
// with a row named "B", it finds "A" and leaves "B". A second save must then pass "B" as
// openedName.
bool updateSettingsRow(platform::Database& db, std::string_view id, std::string_view openedName, const SettingsRow& row)
{
    const auto columns = settingsColumns(row);
    std::string sql = "UPDATE Setup SET ";
    std::vector<SqlValue> params;
    // Each turn adds one placeholder and its value together, so text and parameters stay in step:
    // "SettingsName = ?, Shrink = ?" and so on.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ", ";
        sql += columns[i].first + " = ?";   // names from the fixed list above, never from input
        params.push_back(columns[i].second);
    }
    // A row without a name was read as an empty one.
    sql += " WHERE ID = ? AND IFNULL(SettingsName, '') = ?";
    // These two follow the 30 column values, as their placeholders come last in the statement;
    // swapping them would compare the ID with the name.
    params.emplace_back(id);
    params.emplace_back(openedName);
    // An update whose WHERE matches nothing is no error in SQL, so only the count of changed rows
    // reveals it.
    return db.SQLExecute(sql, params) && !db.Error() && db.changes() == 1;
}

bool writeWizardFlag(platform::Database& db, bool on)
{
    const SqlValue value(on ? "True" : "False");
    if (!db.SQLExecute("UPDATE Wizard SET WizardOn = ?", {value})) return false;
    // The update has no WHERE and reaches every row of Wizard, so a count of zero means the table
    // is empty and the flag needs its first row.
    if (db.changes() > 0) return true;
    return db.InsertRecord("Wizard", {{"WizardOn", value}});
}
