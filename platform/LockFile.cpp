#include "platform/LockFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int LockFile::take()
{
    if (held()) return 0;
    for (;;) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        int error = 0;
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (error) {
            ::close(fd);
            return error;
        }
        // The holder before us removed the file it held: the lock is now on whatever file has the
        // name, so this one is let go and the name opened afresh.
        struct stat locked {}, named {};
        if (::fstat(fd, &locked) != 0) {
            error = errno;
            ::close(fd);
            return error;
        }
        if (::stat(path_.c_str(), &named) == 0 && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            fd_ = fd;
            return 0;
        }
        ::close(fd);
    }
}

void LockFile::release()
{
    if (!held()) return;
    // Removed while still held, so nobody can take the lock on a file that has no name any more.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}
