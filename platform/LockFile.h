#pragma once
#include <string>

namespace platform {

// An exclusive lock between processes, held on a lock file (flock). The file is made when the lock
// is taken and removed before it is let go, so it exists only while someone holds the lock; a
// holder that dies lets go with its last descriptor and leaves the file to the next one.
class LockFile {
public:
    explicit LockFile(std::string path) : path_(std::move(path)) {}
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock unless another holds it, without waiting. Returns 0 once held, EWOULDBLOCK
    // when another holds it, else the system's error number (a folder that cannot take the file, a
    // file system without locks).
    int take();
    bool held() const { return fd_ >= 0; }
    void release();

private:
    std::string path_;
    int fd_ = -1;
};

}
