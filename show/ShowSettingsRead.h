#pragma once
#include <QSize>
#include <optional>
#include <string_view>

#include "show/ShowSettings.h"

namespace platform {
class Database;
class RecordSet;
}

// The select of a settings set by name, the name bound to the one parameter.
extern const char* const kShowSettingsSelect;

// The show's values from the current row of a record set of that select: numbers through the
// lenient parse (a negative shrink read as 0), flags from either stored form, the background decoded
// for a screen of this size (fitBackground), the holding picture's bytes kept as they are. Column
// names are matched without regard to case.
ShowSettings showSettingsFrom(const platform::RecordSet& records, QSize screen);

// The first set of exactly this name, its background decoded for a screen of this size; nothing when
// the select fails or no row has the name.
std::optional<ShowSettings> readShowSettings(platform::Database& db, std::string_view name, QSize screen);

// Decodes the set's background for stretching over a screen of this size: at the smallest DCT
// scale that is not below the screen in either direction (a background of 16000 x 16000 pixels
// would otherwise hold a gigabyte), again only when another screen needs another scale. Bytes that
// do not decode are logged once and dropped; the show goes on without a background.
void fitBackground(ShowSettings& settings, QSize screen);
