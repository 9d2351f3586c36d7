#include "settings/Items.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>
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

namespace {

// Keeps the first failure met, as what failed and the system's reason.
bool failed(std::string* failure, const std::string& what, int code)
{
    if (failure && failure->empty()) *failure = what + ": " + std::strerror(code != 0 ? code : EIO) + ".";
    return false;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Removes an item and everything in it; a link is removed itself, never what it points to.
int32_t removeItem(const platform::FolderItem& item)
{
    if (item.isLink() || (item.Exists() && !item.Directory())) return item.Delete() ? 0 : item.LastErrorCode();
    return DeleteEntireFolder(item, true);
}

}

bool MoveFiles(const platform::FolderItem& source, const platform::FolderItem& destination, std::string* failure)
{
    bool complete = true;
    for (int i = 1; i <= source.Count(); ++i) {
        // The item as itself: a link to a folder must not be entered, or a link to an ancestor
        // would copy for ever.
        const platform::FolderItem item = source.TrueItem(i);
        if (item.isNull()) {
            complete = failed(failure, "An item of " + quoted(source.AbsolutePath()) + " could not be read", ENOENT);
            continue;
        }
        if (item.isSpecial()) {
            // A pipe, socket or device is something a running program made, not data: a pipe's copy
            // would wait for a writer, and a socket's cannot be made at all.
            qWarning("Not copied: \"%s\" is neither a file, a folder nor a link.", item.AbsolutePath().c_str());
            continue;
        }
        if (item.Directory()) {
            const platform::FolderItem folder = destination.Child(item.Name());
            if (!folder.CreateAsFolder() && !folder.Directory()) {
                complete = failed(failure, "The folder " + quoted(item.Name()) + " could not be made", folder.LastErrorCode());
                continue;
            }
            if (!MoveFiles(item, folder, failure)) complete = false;
        } else if (!item.CopyFileTo(destination)) {
            complete = failed(failure, quoted(item.Name()) + " could not be copied", item.LastErrorCode());
        }
    }
    return complete;
}

bool CopyFolderWhole(const platform::FolderItem& source, const platform::FolderItem& destination, std::string* failure)
{
    const platform::FolderItem partial = destination.Parent().Child("." + destination.Name() + ".partial");
    // A run that ended in the middle of a copy left this; it is never taken for a copy.
    if (const int32_t code = removeItem(partial))
        return failed(failure, "The unfinished copy " + quoted(partial.AbsolutePath()) + " could not be removed", code);
    if (!partial.CreateAsFolder())
        return failed(failure, "The folder " + quoted(partial.AbsolutePath()) + " could not be made", partial.LastErrorCode());
    bool whole = MoveFiles(source, partial, failure);
    if (whole && std::rename(partial.AbsolutePath().c_str(), destination.AbsolutePath().c_str()) != 0)
        whole = failed(failure, "The copy could not be put in place as " + quoted(destination.AbsolutePath()), errno);
    if (!whole) removeItem(partial);
    return whole;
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
