#pragma once
#include <QString>
#include <string>

// Logs "Photo skipped, <path>: <why>" for a photo the show cannot use, once per file: the show
// meets the same bad file at every pass, and a night of passes must not fill the log. A file that
// changes (size or time) is logged again when it fails again. Safe from any thread.
void logSkippedPhoto(const QString& path, const std::string& why);
