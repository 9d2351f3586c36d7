#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file or folder by path, in the framework's manner. A default-made item is "no item"
// (isNull): it does not exist and has no children.
//
// Links: Item(i) and Child(name) give items that look through a symbolic link (a link to a folder
// is a folder); TrueItem(i) gives the link itself (it is not a folder, and Delete removes the link,
// never its target). Delete always removes the path itself, link or not.
// Folder entries are listed in name order without regard to case (exact name breaks ties), hidden
// entries included. Count reads the folder afresh; Item and TrueItem use the listing of the last
// Count (or make one when there is none yet).
class FolderItem {
public:
    FolderItem() = default;
    // Path as UTF-8 text; made absolute against the working folder.
    explicit FolderItem(const std::string& path);

    bool isNull() const { return path_.empty(); }
    explicit operator bool() const { return !isNull(); }

    std::string Name() const;
    const std::string& AbsolutePath() const { return path_; }
    std::string URLPath() const;     // file:// URL

    bool Exists() const;
    bool Directory() const;
    bool Visible() const;            // not a dot-file
    bool isLink() const;
    // A named pipe, a socket or a device: neither a file, a folder nor a link.
    bool isSpecial() const;

    FolderItem Child(const std::string& name) const;
    FolderItem Parent() const;       // no item for the root

    int Count() const;
    // 1-based; no item when i is out of range. Item resolves a link to its target.
    FolderItem Item(int i) const;
    FolderItem TrueItem(int i) const;

    // Each sets LastErrorCode: 0 on success, else the system's error number.
    bool CreateAsFolder() const;
    // Copies this file into the folder destination under the same name (replacing a file there).
    // A link reached through TrueItem is copied as a link (with the same target); any other link is
    // copied as the file it points to. A file's copy is whole or absent: every write, the flush to
    // the disk and the close are checked and the sizes compared; a failed copy is removed.
    bool CopyFileTo(const FolderItem& destination) const;
    // Deletes the file, the link, or the folder when it is empty.
    bool Delete() const;
    int LastErrorCode() const { return lastError_; }

    friend bool operator==(const FolderItem& a, const FolderItem& b) { return a.path_ == b.path_; }

private:
    const std::vector<std::string>& listing() const;
    bool setError(int code) const;

    std::string path_;
    bool trueItem_ = false;
    mutable std::optional<std::vector<std::string>> names_;
    mutable int lastError_ = 0;
};

// Called by every file copy after each piece it wrote, with the file being copied and the bytes
// copied so far, so that a test can pause a copy or change its file in the middle. Set it only while
// no copy runs; none is set by default.
void setCopyProgressHook(std::function<void(const std::string& from, int64_t copied)> hook);

// When HOME is unset or empty, sets it to the account's home folder from the password database, so
// that everything reading HOME (Qt's standard folders, the font cache) agrees on one home. Call at
// start-up, before any thread runs. Without such a folder HOME stays as it was.
void SettleHomeFolder();
// The user's documents folder, created when missing; no item when it can be neither found nor made,
// and none without a home (HOME unset or empty).
FolderItem DocumentsFolder();
// The platform's preferences folder (the generic configuration folder); no item without a home.
FolderItem PreferencesFolder();
// The folder holding the running executable.
FolderItem ExecutableFolder();
// The application's resource folder: the executable folder's parent, child "Resources".
FolderItem ResourcesFolder();

}
