#include "platform/PlainFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

void setError(std::string* error, std::string text)
{
    if (error) *error = std::move(text);
}

std::string notRegular(mode_t mode)
{
    const char* what = S_ISDIR(mode) ? "a folder"
        : S_ISFIFO(mode)             ? "a named pipe"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
        : S_ISSOCK(mode)             ? "a socket"
                                     : "something other";
    return std::string("It is ") + what + ", not a regular file.";
}

}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0) ::close(fd_);
}

int FileHandle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

namespace {

// Whether a stat call succeeded on a regular file; the reason when not.
bool regular(int statResult, const struct stat& st, std::string* error)
{
    if (statResult != 0) setError(error, std::strerror(errno));
    else if (!S_ISREG(st.st_mode)) setError(error, notRegular(st.st_mode));
    return statResult == 0 && S_ISREG(st.st_mode);
}

}

FileHandle openRegularFile(const QString& path, std::string* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Looked at first: opening a device can have effects of its own, and reading one may never end.
    if (!regular(::stat(name.constData(), &st), st, error)) return {};
    // Non-blocking, and looked at again once open: the entry may have been swapped meanwhile.
    FileHandle file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) {
        setError(error, std::strerror(errno));
        return {};
    }
    if (!regular(::fstat(file.fd(), &st), st, error)) return {};
    return file;
}

bool writeAll(int fd, QByteArrayView bytes, std::string* error)
{
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, std::strerror(errno));
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

bool writeNewFile(const QString& path, QByteArrayView bytes, std::string* error, bool synced)
{
    const QByteArray name = QFile::encodeName(path);
    FileHandle file(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file) {
        setError(error, std::strerror(errno));
        return false;
    }
    bool written = writeAll(file.fd(), bytes, error);
    if (written && synced && ::fdatasync(file.fd()) != 0) {
        setError(error, std::strerror(errno));
        written = false;
    }
    // Some file systems tell of lost data only when the file is closed.
    if (::close(file.release()) != 0 && written) {
        setError(error, std::strerror(errno));
        written = false;
    }
    if (!written) ::unlink(name.constData());
    return written;
}

}
