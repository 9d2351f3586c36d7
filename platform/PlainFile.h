#pragma once
#include <QByteArrayView>
#include <QString>
#include <string>

// Files read and written with plain system calls, so that every failure carries the system's own
// reason and nothing can block on a file that is not a regular one.
namespace platform {

// A file descriptor, closed with the object.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // The descriptor is the caller's from now on.
    int release();

private:
    int fd_ = -1;
};

// Opens a file for reading, links followed, only when it is a regular file: a named pipe, a device,
// a socket or a folder named like a photo is refused with a reason that says what it is, and a
// device is not even opened. The open never waits (a pipe put in the file's place meanwhile is
// refused too). No handle, with the reason in error, otherwise.
FileHandle openRegularFile(const QString& path, std::string* error = nullptr);

// Writes every byte to fd, going on after short writes and interruptions. False with the system's
// reason ("No space left on device") when a write fails.
bool writeAll(int fd, QByteArrayView bytes, std::string* error = nullptr);

// Makes a new file (never replacing an entry of that name) holding the bytes, and closes it, each
// step checked; synced, its bytes are on the disk before it returns, so that a power failure after
// it cannot leave the file empty or cut short. On failure nothing of it is left and error holds the
// system's reason.
bool writeNewFile(const QString& path, QByteArrayView bytes, std::string* error = nullptr, bool synced = false);

}
