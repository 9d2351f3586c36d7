#include "settings/Items.h"

#include <vector>

namespace Items {

platform::FolderItem WatchDirectory;
platform::FolderItem WatchDirectory1;
bool SlideShowRunning = false;
bool SlideShow1Running = false;
bool PortraitRotate1 = false;
bool PortraitRotate2 = false;
int32_t MaxThumbSize1 = 0;
int32_t MaxThumbSize2 = 0;
int32_t CompressionSet1 = 0;
int32_t CompressionSet2 = 0;
bool FullQuality1 = false;
bool FullQuality2 = false;
bool UpdatePrefs = false;
std::string GetSettingsID;

bool MoveFiles(const platform::FolderItem& source, const platform::FolderItem& destination)
{
    bool complete = true;
    for (int i = 1; i <= source.Count(); ++i) {
        // The item as itself: a link to a folder must not be entered, or a link to an ancestor
        // would copy for ever.
        const platform::FolderItem item = source.TrueItem(i);
        if (item.isNull()) {
            complete = false;
            continue;
        }
        if (item.Directory()) {
            const platform::FolderItem folder = destination.Child(item.Name());
            if (!folder.CreateAsFolder() && !folder.Directory()) {
                complete = false;
                continue;
            }
            if (!MoveFiles(item, folder)) complete = false;
        } else if (!item.CopyFileTo(destination)) {
            complete = false;
        }
    }
    return complete;
}

int32_t DeleteEntireFolder(const platform::FolderItem& folder, bool continueIfErrors)
{
    if (folder.isNull() || !folder.Exists()) return 0;

    std::vector<platform::FolderItem> files, folders;
    const int count = folder.Count();
    for (int i = 1; i <= count; ++i) {
        const platform::FolderItem item = folder.TrueItem(i);
        if (item.isNull()) continue;
        (item.Directory() ? folders : files).push_back(item);
    }

    int32_t firstError = 0;
    auto failed = [&](int32_t code) {
        if (code == 0) return false;
        if (firstError == 0) firstError = code;
        return true;
    };
    for (const auto& file : files) {
        file.Delete();
        if (failed(file.LastErrorCode()) && !continueIfErrors) return file.LastErrorCode();
    }
    files.clear();
    for (const auto& sub : folders) {
        const int32_t code = DeleteEntireFolder(sub, continueIfErrors);
        if (failed(code) && !continueIfErrors) return code;
    }
    if (firstError == 0) {
        folder.Delete();
        return folder.LastErrorCode();
    }
    return firstError;
}

void Reset()
{
    WatchDirectory = {};
    WatchDirectory1 = {};
    SlideShowRunning = SlideShow1Running = false;
    PortraitRotate1 = PortraitRotate2 = false;
    MaxThumbSize1 = MaxThumbSize2 = 0;
    CompressionSet1 = CompressionSet2 = 0;
    FullQuality1 = FullQuality2 = false;
    UpdatePrefs = false;
    GetSettingsID.clear();
}

}
