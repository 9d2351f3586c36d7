#pragma once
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
// lenient parse (a negative shrink read as 0), flags from either stored form, the background decoded (none when it does not),
// the holding picture's bytes kept as they are. Column names are matched without regard to case.
ShowSettings showSettingsFrom(const platform::RecordSet& records);

// The first set of exactly this name; nothing when the select fails or no row has the name.
std::optional<ShowSettings> readShowSettings(platform::Database& db, std::string_view name);
