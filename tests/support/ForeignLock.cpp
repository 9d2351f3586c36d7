/*
 * Holds a SQLite lock from a second thread with its own connection. One promise reports to the
 * waiting constructor whether the lock was taken, and another tells the thread when to let go. The
 * timeout guard swaps a static setting of Database and restores it.
 */
#include "support/ForeignLock.h"

#include "platform/Database.h"

#include <sqlcipher/sqlite3.h>

#include <chrono>

namespace testsupport {

ForeignLock::ForeignLock(const std::string& file, Kind kind, int holdMs)
{
    std::promise<bool> taken;
    std::future<bool> isTaken = taken.get_future();
    std::shared_future<void> go = release_.get_future().share();
    // Plain SQLite calls, as another program would make them.
    thread_ = std::thread([file, kind, holdMs, go, taken = std::move(taken)]() mutable {
        sqlite3* db = nullptr;
        // A plain BEGIN takes no lock yet; the SELECT takes the shared one, which the open
        // transaction keeps.
        const char* lock = kind == Kind::Write ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master";
        const bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                        && sqlite3_exec(db, lock, nullptr, nullptr, nullptr) == SQLITE_OK;
        taken.set_value(ok);
        if (holdMs >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        else go.wait();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    });
    held_ = isTaken.get();
}

void ForeignLock::release()
{
    // A promise can be set only once, and the destructor calls this again.
    if (released_) return;
    released_ = true;
    release_.set_value();
}

ForeignLock::~ForeignLock()
{
    release();
    thread_.join();
}

ShortBusyTimeout::ShortBusyTimeout(int milliseconds) : previous_(platform::Database::busyTimeout())
{
    platform::Database::setBusyTimeout(milliseconds);
}

ShortBusyTimeout::~ShortBusyTimeout() { platform::Database::setBusyTimeout(previous_); }

}
