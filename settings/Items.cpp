#include "settings/Items.h"

#include "platform/ProcessMark.h"

#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

std::string unfinishedName(const platform::FolderItem& destination) { return "." + destination.Name() + ".partial"; }

// Makes a new, empty folder for a copy into destination, under a name no other copy has: making it
// is what claims the name. No item when none could be made; the reason is in failure.
platform::FolderItem claimCopyFolder(const platform::FolderItem& destination, std::string* failure)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    int code = 0;
    // Whose copy it is, so that a later start can tell whether it is still being written; where
    // the system does not say, the random part alone keeps copies apart.
    const std::string mark = platform::CurrentProcessMark();
    const std::string name = unfinishedName(destination) + "-" + (mark.empty() ? "" : mark + "-");
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const platform::FolderItem folder = destination.Parent().Child(name + suffix);
        if (folder.CreateAsFolder()) return folder;
        code = folder.LastErrorCode();
        if (code != EEXIST) break;
    }
    failed(failure, "A folder for the copy could not be made beside " + quoted(destination.AbsolutePath()), code);
    return {};
}

// Flushes a folder's entries to the disk; 0 or the system's error number.
int syncFolder(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int code = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return code;
}

// Flushes every folder of a copy, so that its entries are on the disk before it is put in place.
int syncCopy(const platform::FolderItem& copy)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(copy.AbsolutePath(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            if (const int code = syncFolder(it->path().string())) return code;
    if (ec) return ec.value();
    return syncFolder(copy.AbsolutePath());
}

// Nothing in the tree of item (itself included, links not followed) was changed for that long: a
// copy under way changes it all the time.
bool untouchedFor(const platform::FolderItem& item, std::chrono::seconds age)
{
    namespace fs = std::filesystem;
    const auto before = std::chrono::system_clock::now() - age;
    auto untouched = [&](const fs::path& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && std::chrono::system_clock::from_time_t(st.st_mtime) < before;
    };
    if (!untouched(item.AbsolutePath())) return false;
    if (item.isLink() || !item.Directory()) return true;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(item.AbsolutePath(), ec), end; !ec && it != end; it.increment(ec))
        if (!untouched(it->path())) return false;
    return !ec;
}

// Whether an unfinished copy (named base, "-", its maker's mark, "-", a random part) is nobody's
// copy under way. Its maker's mark says so while that process runs or plainly ended; a copy whose
// maker cannot be told (another machine, an older name without a mark) is taken for one under
// way, unless the caller holds the move's lock or nothing in it changed for a day.
bool mayRemove(const platform::FolderItem& item, const std::string& base, bool moveLocked)
{
    const std::string rest = item.Name().size() > base.size() ? item.Name().substr(base.size() + 1) : std::string();
    const size_t dash = rest.rfind('-');
    switch (platform::StateOfMarkedProcess(dash == std::string::npos ? std::string() : rest.substr(0, dash))) {
    case platform::MarkedProcess::Running: return false;
    case platform::MarkedProcess::Gone: return true;
    case platform::MarkedProcess::Unknown: break;
    }
    return moveLocked || untouchedFor(item, std::chrono::hours(24));
}

}

void RemoveUnfinishedCopies(const platform::FolderItem& destination, bool moveLocked)
{
    const platform::FolderItem parent = destination.Parent();
    const std::string name = unfinishedName(destination);
    std::vector<platform::FolderItem> unfinished;
    const int count = parent.Count();
    for (int i = 1; i <= count; ++i) {
        const platform::FolderItem item = parent.TrueItem(i);
        if ((item.Name() == name || item.Name().rfind(name + "-", 0) == 0) && mayRemove(item, name, moveLocked))
            unfinished.push_back(item);
    }
    for (const platform::FolderItem& item : unfinished)
        if (const int32_t code = removeItem(item))
            qWarning("The unfinished copy \"%s\" could not be removed: %s.", item.AbsolutePath().c_str(),
                     std::strerror(code));
}

bool CopyFolderWhole(const platform::FolderItem& source, const platform::FolderItem& destination, std::string* failure)
{
    const platform::FolderItem copy = claimCopyFolder(destination, failure);
    if (copy.isNull()) return false;
    bool whole = MoveFiles(source, copy, failure);
    if (whole)
        if (const int code = syncCopy(copy)) whole = failed(failure, "The copy could not be written to the disk", code);
    // A folder that appeared meanwhile under the name is never replaced by this copy: rename only
    // replaces an empty one, and that holds nothing to lose.
    if (whole && std::rename(copy.AbsolutePath().c_str(), destination.AbsolutePath().c_str()) != 0)
        whole = failed(failure, "The copy could not be put in place as " + quoted(destination.AbsolutePath()), errno);
    if (!whole) {
        removeItem(copy);
        return false;
    }
    // The new name on the disk before anyone goes on to delete the source; the copy is in place
    // either way.
    if (const int code = syncFolder(destination.Parent().AbsolutePath()))
        qWarning("The folder \"%s\" could not be written to the disk: %s", destination.Parent().AbsolutePath().c_str(),
                 std::strerror(code));
    return true;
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
