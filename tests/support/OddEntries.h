#pragma once
#include <QString>

namespace fixtures {

// Entries named like photos that are no regular files, as a tethering tool, a sync client or
// mischief leaves them in a watched folder.
struct OddEntry {
    const char* name;
    const char* reason;   // part of what a refusal to read it says
};
inline constexpr OddEntry kOddEntries[] = {
    {"pipe.jpg", "named pipe"},
    {"folder.jpg", "folder"},
    {"loop.jpg", "Too many levels of symbolic links"},   // a link to itself
    {"zero.jpg", "device"},                              // a link to /dev/zero
};

// Makes every one of them in the folder; false when one cannot be made.
bool makeOddEntries(const QString& folder);

}
