#pragma once
#include <QString>
#include <string>

// The photos named in the log as unusable, one memory for the show's screens and the folder reports:
// a bad file is named once, by whichever meets it first. Safe from any thread.

// Logs "Photo skipped, <path>: <why>" for a photo the show cannot use, unless it has been named
// already and has not changed (size or time) since: the show meets the same bad file at every
// pass, and a night of passes must not fill the log. A photo that is gone is not named: that is
// no fault of the file, and the next rescan drops it.
void logSkippedPhoto(const QString& path, const std::string& why);

// For the folder reports: true when the photo is not named yet, and from now on it is. A photo
// that is still being copied fails at several reports, and is named once.
bool nameSkippedPhotoOnce(const QString& path);
// The photo is usable now: should it fail again, it is named again.
void forgetSkippedPhoto(const QString& path);
bool skippedPhotoNamed(const QString& path);
