/*
 * Wraps one SQLCipher connection: opening it sets the lock wait, applies the key and proves both
 * file and key with a first read. Statements that write begin a transaction when none is open, and
 * it stays open until Commit or Rollback. Selects copy their whole result into a RecordSet.
 * Failures are recorded through fail() or failFromDb() and reported as false or an empty optional,
 * while ok() clears the last error.
 */
#include "platform/Database.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace platform {

namespace {

// The default for all connections. Each copies it when opened, so a change does not reach one that
// is already open.
std::atomic<int> busyTimeoutMs{5000};

// Finalizes a statement on every way out.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing null does nothing, so this also holds when the prepare failed.
    ~Statement() { sqlite3_finalize(stmt); }
};

// Makes an SQL identifier, doubling any quote inside it: a"b becomes "a""b".
std::string quotedName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Semicolons count as blank, so "SELECT 1; " still passes as one statement. A trailing comment
// does not.
bool onlyBlanks(const char* text)
{
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    return true;
}

int bind(sqlite3_stmt* stmt, int index, const SqlValue& v)
{
    switch (v.kind()) {
    case SqlValue::Kind::Null: return sqlite3_bind_null(stmt, index);
    case SqlValue::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the value need not outlive this call.
        return sqlite3_bind_text(stmt, index, v.text().data(), static_cast<int>(v.text().size()), SQLITE_TRANSIENT);
    case SqlValue::Kind::Bytes:
        return sqlite3_bind_blob(stmt, index, v.text().data(), static_cast<int>(v.text().size()), SQLITE_TRANSIENT);
    case SqlValue::Kind::Integer:
    // A boolean is stored as an integer and is read back as one.
    case SqlValue::Kind::Boolean: return sqlite3_bind_int64(stmt, index, v.integer());
    case SqlValue::Kind::Double: return sqlite3_bind_double(stmt, index, v.real());
    }
    return SQLITE_MISUSE;
}

SqlValue columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<int64_t>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return SqlValue(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
    }
    case SQLITE_BLOB: {
        // The pointer is fetched before the size, the order SQLite recommends. It is null for an
        // empty blob, hence the fallback to "".
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return SqlValue::bytes(std::string(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt, i))));
    }
    default: return SqlValue();
    }
}

}

Database::~Database()
{
    Close();
    if (key_) std::fill(key_->begin(), key_->end(), '\0');
}

// The key is used only while opening, so a new one takes effect at the next Connect or
// CreateDatabaseFile.
void Database::setEncryptionKey(std::optional<std::string> key)
{
    if (key_) std::fill(key_->begin(), key_->end(), '\0');
    key_ = std::move(key);
}

void Database::setBusyTimeout(int milliseconds) { busyTimeoutMs = std::max(0, milliseconds); }

int Database::busyTimeout() { return busyTimeoutMs; }

void Database::setLockWait(int milliseconds)
{
    // Lasts until the next open, which puts the shared default back; call it after connecting.
    lockWaitMs_ = std::max(0, milliseconds);
    if (db_) sqlite3_busy_timeout(db_, lockWaitMs_);
}

bool Database::Locked() const
{
    // The low byte is the primary code, so extended codes match too: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 255 is 5, SQLITE_BUSY.
    const int primary = errorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void Database::Close()
{
    // SQLite rolls back a transaction still open at this point, so changes not committed are lost.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::fail(int code, std::string message)
{
    errorCode_ = code;
    errorMessage_ = std::move(message);
    return false;
}

bool Database::failFromDb()
{
    const int code = sqlite3_errcode(db_);
    // Reads the error from the connection, so it must run before Close(). A failure is never
    // recorded with the code for success.
    return fail(code == SQLITE_OK ? SQLITE_ERROR : code, sqlite3_errmsg(db_));
}

bool Database::ok()
{
    errorCode_ = 0;
    errorMessage_.clear();
    return true;
}

bool Database::requireConnection()
{
    if (db_) return true;
    return fail(SQLITE_MISUSE, "the database is not connected");
}

bool Database::open(int flags)
{
    Close();
    if (file_.empty()) return fail(SQLITE_CANTOPEN, "no database file was given");
    if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, except when it cannot allocate one.
        // That handle carries the message and must still be closed.
        if (!db_) return fail(SQLITE_NOMEM, "out of memory");
        failFromDb();
        Close();
        return false;
    }
    lockWaitMs_ = busyTimeoutMs;
    // Set before the first read below, so that read already waits for a lock.
    sqlite3_busy_timeout(db_, lockWaitMs_);
    // SQLCipher needs the key before anything touches the file's contents.
    if (key_ && sqlite3_key(db_, key_->data(), static_cast<int>(key_->size())) != SQLITE_OK) {
        failFromDb();
        Close();
        return false;
    }
    // Opening reads nothing: a wrong key or a file that is no database shows only at the first read.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        failFromDb();
        Close();
        return false;
    }
    return ok();
}

// Without the create flag a missing file is an error.
bool Database::Connect()
{
    return open(SQLITE_OPEN_READWRITE);
}

// A file that already exists is opened with its contents kept.
bool Database::CreateDatabaseFile()
{
    return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool Database::beginIfNeeded()
{
    // Autocommit is off while a transaction is open, so later writes join the one already begun.
    if (!sqlite3_get_autocommit(db_)) return true;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return failFromDb();
    return true;
}

// Runs the statements of the text in turn and stops at the first failure. What earlier ones
// changed is not undone here; that is left to the caller's Rollback.
bool Database::SQLExecute(std::string_view sql, const std::vector<SqlValue>& params)
{
    if (!requireConnection()) return false;
    // A copy, because SQLite needs a terminated string and a string_view may not have one. next
    // and tail point into it.
    const std::string text(sql);
    const char* next = text.c_str();
    bool first = true;
    while (next && *next) {
        Statement s;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, next, -1, &s.stmt, &tail) != SQLITE_OK) return failFromDb();
        if (!s.stmt) break;   // only blanks or a comment were left
        if (!params.empty() && !(first && onlyBlanks(tail)))
            return fail(SQLITE_MISUSE, "parameters can only be bound to a single statement");
        if (first && static_cast<int>(params.size()) != sqlite3_bind_parameter_count(s.stmt))
            return fail(SQLITE_RANGE, "wrong number of parameters: " + std::to_string(params.size()) + " given, " +
                                          std::to_string(sqlite3_bind_parameter_count(s.stmt)) + " expected");
        for (size_t i = 0; i < params.size(); ++i)
            if (bind(s.stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK) return failFromDb();
        // SQLite counts a plain BEGIN or COMMIT as read-only, so running one as text does not
        // start a transaction first.
        if (!sqlite3_stmt_readonly(s.stmt) && !beginIfNeeded()) return false;
        int rc;
        // Rows are discarded, but stepping must go on to SQLITE_DONE for the statement to finish.
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) return failFromDb();
        next = tail;
        first = false;
    }
    return ok();
}

// A query that finds nothing still returns a RecordSet, one without rows; nullopt means failure.
std::optional<RecordSet> Database::SQLSelect(std::string_view sql, const std::vector<SqlValue>& params)
{
    if (!requireConnection()) return std::nullopt;
    const std::string text(sql);
    Statement s;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &s.stmt, &tail) != SQLITE_OK) {
        failFromDb();
        return std::nullopt;
    }
    if (!s.stmt) {
        fail(SQLITE_MISUSE, "no statement was given");
        return std::nullopt;
    }
    if (!onlyBlanks(tail)) {
        fail(SQLITE_MISUSE, "a select takes a single statement");
        return std::nullopt;
    }
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(s.stmt)) {
        fail(SQLITE_RANGE, "wrong number of parameters: " + std::to_string(params.size()) + " given, " +
                               std::to_string(sqlite3_bind_parameter_count(s.stmt)) + " expected");
        return std::nullopt;
    }
    for (size_t i = 0; i < params.size(); ++i)
        if (bind(s.stmt, static_cast<int>(i) + 1, params[i]) != SQLITE_OK) {
            failFromDb();
            return std::nullopt;
        }
    // A statement that returns rows can also write, for example INSERT ... RETURNING.
    if (!sqlite3_stmt_readonly(s.stmt) && !beginIfNeeded()) return std::nullopt;

    const int columns = sqlite3_column_count(s.stmt);
    std::vector<std::string> names;
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(s.stmt, i);
        names.emplace_back(name ? name : "");
    }
    std::vector<std::vector<SqlValue>> rows;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        std::vector<SqlValue> row;
        row.reserve(static_cast<size_t>(columns));
        // Copied now, because SQLite's column pointers stop being valid at the next step.
        for (int i = 0; i < columns; ++i) row.push_back(columnValue(s.stmt, i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        failFromDb();
        return std::nullopt;
    }
    ok();
    return RecordSet(std::move(names), std::move(rows));
}

// Names cannot be bound as parameters, so they are quoted into the text while values are bound.
// Table t with columns a and b gives INSERT INTO "t" ("a", "b") VALUES (?, ?).
bool Database::InsertRecord(std::string_view table, const std::vector<std::pair<std::string, SqlValue>>& columns)
{
    std::string sql = "INSERT INTO " + quotedName(table);
    if (columns.empty()) {
        // SQLite does not accept an empty column list.
        sql += " DEFAULT VALUES";
        return SQLExecute(sql);
    }
    std::string names, marks;
    std::vector<SqlValue> values;
    for (const auto& [name, value] : columns) {
        if (!names.empty()) { names += ", "; marks += ", "; }
        names += quotedName(name);
        marks += "?";
        values.push_back(value);
    }
    sql += " (" + names + ") VALUES (" + marks + ")";
    return SQLExecute(sql, values);
}

bool Database::Commit()
{
    if (!requireConnection()) return false;
    // With no transaction open there is nothing to commit, which counts as success.
    if (sqlite3_get_autocommit(db_)) return ok();
    // When another connection's lock makes this fail as busy, the transaction stays open and
    // Commit can be tried again.
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failFromDb();
    return ok();
}

bool Database::Rollback()
{
    if (!requireConnection()) return false;
    // SQLite ends the transaction itself after some errors, such as a full disk; a Rollback after
    // that still succeeds.
    if (sqlite3_get_autocommit(db_)) return ok();
    if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) return failFromDb();
    return ok();
}

int Database::changes() const
{
    // Without a connection the result is 0, the same as for a statement that changed no rows.
    return db_ ? sqlite3_changes(db_) : 0;
}

int64_t Database::LastRowID() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

}
