#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RecordSet.h"
#include "platform/SqlValue.h"

struct sqlite3;

namespace platform {

// An SQLite database file (SQLCipher underneath), plain or encrypted with a key.
//
// Like the framework's database object, a statement that changes the database opens a
// transaction when none is open, so changes stay pending until Commit and a Rollback discards all
// of them (a delete followed by a failed insert can be undone as one). Commit and Rollback do
// nothing when no transaction is open. Every operation sets or clears the error state.
// Not copyable; share it through a std::shared_ptr.
class Database {
public:
    Database() = default;
    explicit Database(std::string file) : file_(std::move(file)) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& DatabaseFile() const { return file_; }
    void setDatabaseFile(std::string path) { file_ = std::move(path); }
    // No key (the default) means a plain file. The key is never logged or shown.
    void setEncryptionKey(std::optional<std::string> key);
    bool hasEncryptionKey() const { return key_.has_value(); }

    // Opens the existing file and checks that it reads as a database with this key.
    bool Connect();
    // Creates the file when missing (an existing one is opened) and connects to it.
    bool CreateDatabaseFile();
    bool isConnected() const { return db_ != nullptr; }
    void Close();

    // How long a connection opened from now on waits for another program's lock (a backup, a
    // database browser) before an operation fails with "database is locked".
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();
    // How long this connection waits for a lock from now on (it opened with busyTimeout()).
    void setLockWait(int milliseconds);
    int lockWait() const { return lockWaitMs_; }

    // Runs the statements of sql; parameters ("?") are bound in order and are allowed only
    // when sql holds a single statement.
    bool SQLExecute(std::string_view sql, const std::vector<SqlValue>& params = {});
    // Runs one query; no record set when it fails.
    std::optional<RecordSet> SQLSelect(std::string_view sql, const std::vector<SqlValue>& params = {});
    // Inserts one row with the named columns set to the values.
    bool InsertRecord(std::string_view table, const std::vector<std::pair<std::string, SqlValue>>& columns);

    bool Commit();
    bool Rollback();

    // The last failure: its SQLite result code and message; Error() is false after a success.
    bool Error() const { return errorCode_ != 0; }
    // The last failure was another connection's lock that did not go within the wait.
    bool Locked() const;
    int ErrorCode() const { return errorCode_; }
    const std::string& ErrorMessage() const { return errorMessage_; }

    // Rows changed by the last insert, update or delete, and the row id of the last insert.
    int changes() const;
    int64_t LastRowID() const;

private:
    bool open(int flags);
    bool fail(int code, std::string message);
    bool failFromDb();
    bool ok();
    bool requireConnection();
    bool beginIfNeeded();

    std::string file_;
    std::optional<std::string> key_;
    sqlite3* db_ = nullptr;
    int lockWaitMs_ = 0;
    int errorCode_ = 0;
    std::string errorMessage_;
};

}
