/*
 * Wraps a path as a value with file operations built on std::filesystem and POSIX calls, and
 * locates the user's and the program's standard folders. An empty path is the null item, which
 * lookups return on failure, so they can be chained and checked at the end. trueItem_ decides
 * whether queries look at a symbolic link itself or at what it leads to. Entries come from a
 * sorted list of names held in the object, which Count rereads and the lookups by index share.
 * Operations that change the disk record a system error number through setError and return whether
 * it was zero.
 */
#include "platform/FolderItem.h"

#include "platform/PlainFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Works on the text alone, without looking at the disk: "/a/b/../c/" becomes "/a/c". The root
// keeps its slash.
std::string normalised(const fs::path& p)
{
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Names equal but for case fall back to a plain comparison, so "A" comes before "a" and the order
// doesn't depend on how the disk lists them.
bool nameBefore(const std::string& a, const std::string& b)
{
    const QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
    const int c = qa.compare(qb, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

FolderItem fromQt(const QString& path)
{
    return path.isEmpty() ? FolderItem() : FolderItem(path.toStdString());
}

std::function<void(const std::string&, int64_t)>& copyProgressHook()
{
    static std::function<void(const std::string&, int64_t)> hook;
    return hook;
}

// Copies the regular file from into to (replacing a file there) and returns 0, or the system's error
// number. Every read, write, the flush to the disk and the close are checked, and the copy's size
// is compared with the file's: a full disk shows here, not later as a damaged file. A failed copy
// is removed.
int copyWhole(const std::string& from, const std::string& to)
{
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the type can only be
    // checked afterwards, on the open descriptor.
    FileHandle in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in) return errno;
    struct stat source {};
    if (::fstat(in.fd(), &source) != 0) return errno;
    if (!S_ISREG(source.st_mode)) return ENOTSUP;
    // The source's permissions apply only when the file is created, less the umask; a replaced
    // file keeps its own.
    FileHandle out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, source.st_mode & 07777));
    if (!out) return errno;

    int error = 0;
    off_t copied = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in.fd(), buffer.data(), buffer.size());
        // A signal that interrupts the read isn't a failure, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) error = errno;
            break;
        }
        if (!writeAll(out.fd(), QByteArrayView(buffer.data(), n))) {
            error = errno;
            break;
        }
        copied += n;
        // The hook gets the total copied so far, not the size of this piece.
        if (copyProgressHook()) copyProgressHook()(from, copied);
    }
    struct stat written {};
    if (!error && ::fsync(out.fd()) != 0) error = errno;
    if (!error && ::fstat(out.fd(), &written) != 0) error = errno;
    // Also catches a source that grew or shrank during the copy, since its size was taken before
    // the first read.
    if (!error && (copied != source.st_size || written.st_size != source.st_size)) error = EIO;
    // Closed by hand because a delayed write error may show only here; an earlier error is kept,
    // being nearer the cause.
    if (::close(out.release()) != 0 && !error) error = errno;
    if (error) ::unlink(to.c_str());
    return error;
}

}

// A relative path is fixed against the current folder now, so a later change of that folder
// doesn't move the item. If that fails, the path is kept as given, only normalised.
FolderItem::FolderItem(const std::string& path)
{
    if (path.empty()) return;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    path_ = normalised(ec ? fs::path(path) : p);
}

std::string FolderItem::Name() const
{
    if (isNull()) return {};
    return fs::path(path_).filename().string();
}

std::string FolderItem::URLPath() const
{
    if (isNull()) return {};
    return QUrl::fromLocalFile(QString::fromStdString(path_)).toString(QUrl::FullyEncoded).toStdString();
}

bool FolderItem::Exists() const
{
    if (isNull()) return false;
    std::error_code ec;
    // A link whose target is gone exists as a true item but not as a followed one.
    return fs::exists(trueItem_ ? fs::symlink_status(path_, ec) : fs::status(path_, ec));
}

bool FolderItem::Directory() const
{
    if (isNull()) return false;
    std::error_code ec;
    return fs::is_directory(trueItem_ ? fs::symlink_status(path_, ec) : fs::status(path_, ec));
}

bool FolderItem::Visible() const
{
    const std::string name = Name();
    return !name.empty() && name.front() != '.';
}

bool FolderItem::isLink() const
{
    if (isNull()) return false;
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path_, ec));
}

// True for pipes, sockets and devices. A missing item has a status too, so existence is tested
// first.
bool FolderItem::isSpecial() const
{
    if (isNull()) return false;
    std::error_code ec;
    const fs::file_status status = trueItem_ ? fs::symlink_status(path_, ec) : fs::status(path_, ec);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status) && !fs::is_symlink(status);
}

FolderItem FolderItem::Child(const std::string& name) const
{
    if (isNull() || name.empty()) return {};
    return FolderItem((fs::path(path_) / name).string());
}

// The root has no parent and gives the null item, which ends a loop that climbs upwards.
FolderItem FolderItem::Parent() const
{
    if (isNull() || path_ == "/") return {};
    return FolderItem(fs::path(path_).parent_path().string());
}

// Reads the folder on first use and then keeps the names, so indexes stay steady while a caller
// walks through them. A folder that can't be read gives an empty list, and an error midway keeps
// the names read so far.
const std::vector<std::string>& FolderItem::listing() const
{
    if (!names_) {
        std::vector<std::string> names;
        std::error_code ec;
        if (!isNull())
            for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
                names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end(), nameBefore);
        names_ = std::move(names);
    }
    return *names_;
}

int FolderItem::Count() const
{
    // Dropping the list makes Count the way to see changes on disk; the index lookups after it use
    // the list it read.
    names_.reset();
    return static_cast<int>(listing().size());
}

FolderItem FolderItem::TrueItem(int i) const
{
    const auto& names = listing();
    // Indexes start at 1: item 1 is names[0], and with three names 0 and 4 both give the null
    // item.
    if (i < 1 || i > static_cast<int>(names.size())) return {};
    FolderItem item = Child(names[static_cast<size_t>(i - 1)]);
    item.trueItem_ = true;
    return item;
}

// Starts from the true item and replaces a link's path with its resolved target, so Name and
// Parent then speak of the target. If resolving fails, the link's own path stays.
FolderItem FolderItem::Item(int i) const
{
    FolderItem item = TrueItem(i);
    if (item.isNull()) return item;
    item.trueItem_ = false;
    if (item.isLink()) {
        std::error_code ec;
        const fs::path target = fs::weakly_canonical(item.path_, ec);
        if (!ec) item.path_ = normalised(target);
    }
    return item;
}

bool FolderItem::setError(int code) const
{
    lastError_ = code;
    return code == 0;
}

bool FolderItem::CreateAsFolder() const
{
    if (isNull()) return setError(ENOENT);
    std::error_code ec;
    if (fs::create_directory(path_, ec)) return setError(0);
    // create_directory returns false without an error when the folder is already there, so that
    // case gets its own code.
    return setError(ec ? ec.value() : EEXIST);
}

// Copies into the destination folder under the same name. A true item that is a link is copied as
// a link; otherwise the contents it leads to are copied, and folders are refused.
bool FolderItem::CopyFileTo(const FolderItem& destination) const
{
    if (isNull() || destination.isNull() || !Exists()) return setError(ENOENT);
    if (trueItem_ && isLink()) {
        if (!destination.Directory()) return setError(ENOTDIR);
        std::error_code ec;
        const fs::path target = fs::path(destination.path_) / Name();
        // copy_symlink won't replace anything, so an old link is cleared away first; a real file
        // or folder of that name stays and makes the copy fail.
        if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);
        fs::copy_symlink(path_, target, ec);
        return setError(ec ? ec.value() : 0);
    }
    if (Directory()) return setError(EISDIR);
    if (!destination.Directory()) return setError(ENOTDIR);
    return setError(copyWhole(path_, (fs::path(destination.path_) / Name()).string()));
}

// Removes a link rather than its target, and a folder only when it is empty. Nothing there to
// remove is reported as ENOENT, since fs::remove doesn't treat it as an error.
bool FolderItem::Delete() const
{
    if (isNull()) return setError(ENOENT);
    std::error_code ec;
    if (fs::remove(path_, ec)) return setError(0);
    return setError(ec ? ec.value() : ENOENT);
}

void setCopyProgressHook(std::function<void(const std::string& from, int64_t copied)> hook)
{
    copyProgressHook() = std::move(hook);
}

// Fills in HOME from the user database when it is unset or empty; the folder functions below give
// the null item without it, so this has to run before them.
void SettleHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return;
    // Holds the strings that entry points to, so it must live until setenv has copied the folder's
    // name.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return;
    if (found->pw_dir && *found->pw_dir) ::setenv("HOME", found->pw_dir, 1);
}

namespace {

// Without a home Qt takes the root folder for it, and the settings would be written there.
bool homeKnown() { return !qEnvironmentVariableIsEmpty("HOME"); }

}

FolderItem DocumentsFolder()
{
    if (!homeKnown()) return {};
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Creates the folder when missing; if that fails the caller gets the null item rather than an
    // unusable path.
    if (path.isEmpty() || !QDir().mkpath(path)) return {};
    return fromQt(path);
}

FolderItem PreferencesFolder()
{
    if (!homeKnown()) return {};
    return fromQt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

FolderItem ExecutableFolder()
{
    std::error_code ec;
    // On Linux this link leads to the running program's file, whatever the current folder or the
    // command line was.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FolderItem(exe.parent_path().string());
}

// Resources lies beside the program's folder: /opt/app/bin/prog gives /opt/app/Resources. Whether
// it exists isn't checked.
FolderItem ResourcesFolder()
{
    const FolderItem bin = ExecutableFolder();
    const FolderItem base = bin.Parent();
    return base.isNull() ? FolderItem() : base.Child("Resources");
}

}
