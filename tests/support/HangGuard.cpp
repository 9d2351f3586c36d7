/*
 * Two guards for tests that might read without end. One runs a thread that waits on a condition
 * variable and, if the time runs out, unblocks pipe readers every 50 milliseconds until finish()
 * stops it; the other lowers the soft address space limit and puts it back.
 */
#include "support/HangGuard.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

PipeHangGuard::PipeHangGuard(QStringList pipes, int waitMs) : pipes_(std::move(pipes))
{
    thread_ = std::thread([this, waitMs] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return finished_; })) return;
        fired_ = true;
        while (!finished_) {
            for (const QString& pipe : pipes_) {
                // Without a reader, a non-blocking open for writing fails at once instead of
                // hanging the guard too.
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return finished_; });
        }
    });
}

PipeHangGuard::~PipeHangGuard()
{
    finish();
}

bool PipeHangGuard::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    wake_.notify_all();
    // finish() may run twice, by hand and from the destructor; only the first joins.
    if (thread_.joinable()) thread_.join();
    return fired_;
}

AddressSpaceCap::AddressSpaceCap(unsigned long long bytes)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return;
    previous_ = limit.rlim_cur;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bytes) return;
    limit.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_AS, &limit) == 0;
}

unsigned long long AddressSpaceCap::inUse()
{
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // The first field of statm is the total size in pages: 1000 pages of 4096 bytes give 4096000.
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

AddressSpaceCap::~AddressSpaceCap()
{
    if (!set_) return;
    rlimit limit {};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = previous_;
    ::setrlimit(RLIMIT_AS, &limit);
}

}
