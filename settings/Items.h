#pragma once
#include <cstdint>
#include <string>

#include "platform/FolderItem.h"

// Per-show state shared by the show windows, the operator window, the intake and the editor, plus the
// two folder utilities of the settings-folder carry-over. Main thread only; everything starts empty.
namespace Items {

extern platform::FolderItem WatchDirectory;     // show 1's source folder (no item until chosen)
extern platform::FolderItem WatchDirectory1;    // show 2's source folder
extern bool SlideShowRunning;                   // show 1 runs
extern bool SlideShow1Running;                  // show 2 runs
extern bool PortraitRotate1;
extern bool PortraitRotate2;
extern int32_t MaxThumbSize1;                   // long side of folder-change proxies
extern int32_t MaxThumbSize2;
extern int32_t CompressionSet1;                 // JPEG quality of proxies
extern int32_t CompressionSet2;
extern bool FullQuality1;                       // "Use Original Size and Quality"
extern bool FullQuality2;
extern bool UpdatePrefs;                        // the editor edits GetSettingsID rather than making a new set
extern std::string GetSettingsID;               // `ID` of the set being edited, as text

// Copies the contents of source into the existing folder destination, recursively; nothing is
// moved. Links are copied as links, never followed; a named pipe, socket or device is passed over
// with a log line naming it. Every item is tried; the result is true only when every other folder
// and file was created or copied completely. The first failure is put in failure (when given and
// still empty): what failed and the system's reason.
bool MoveFiles(const platform::FolderItem& source, const platform::FolderItem& destination,
               std::string* failure = nullptr);

// Makes destination, which does not exist yet, a copy of source, whole or not at all: the copy is
// made in a new folder beside destination, under a name of its own that no other copy uses, and
// renamed into place once every item was copied completely and written to the disk. On failure
// nothing of this copy is left, and failure says what failed, with the system's reason.
bool CopyFolderWhole(const platform::FolderItem& source, const platform::FolderItem& destination, std::string* failure);

// Removes what copies into destination that were cut off (a crash, a kill, a power cut) left beside
// it, never a copy that a running process still writes. A copy whose maker cannot be told is
// removed only when the caller holds the move's lock (moveLocked) or when it lay untouched for a
// day. One that cannot be removed gets a log line and stays.
void RemoveUnfinishedCopies(const platform::FolderItem& destination, bool moveLocked);

// Deletes folder with everything in it: at each level the files (links as themselves) first, then
// the sub-folders, then the folder itself when nothing failed. Returns 0, or the first error code
// met; with continueIfErrors false it stops at that first failure. No item or a missing folder: 0.
int32_t DeleteEntireFolder(const platform::FolderItem& folder, bool continueIfErrors);

// Sets every global back to its empty value (the end of the run releases the folders this way too).
void Reset();

}
