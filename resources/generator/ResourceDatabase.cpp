#include "ResourceDatabase.h"

#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <cstring>

namespace ResourceDatabase {

QString write(const QString& path, const char* key, const QByteArray& aboutPng, const QByteArray& splashPng,
              const QByteArray& badgePng)
{
    // Built under a temporary name and renamed, so a failed run never leaves half a database behind.
    const QString temp = path + ".new";
    QFile::remove(temp);
    sqlite3* db = nullptr;
    QString error;
    auto failed = [&](const char* step) {
        error = QString("%1: %2").arg(step, db ? sqlite3_errmsg(db) : "out of memory");
        return true;
    };
    if (sqlite3_open(QFile::encodeName(temp).constData(), &db) != SQLITE_OK) failed("open");
    else if (sqlite3_key(db, key, int(std::strlen(key))) != SQLITE_OK) failed("key");
    else if (sqlite3_exec(db, "CREATE TABLE checker (AboutPageBG BLOB, Splash BLOB, Badge BLOB)", nullptr, nullptr,
                          nullptr) != SQLITE_OK)
        failed("create table");
    else {
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT INTO checker (AboutPageBG, Splash, Badge) VALUES (?, ?, ?)", -1, &insert,
                               nullptr) != SQLITE_OK)
            failed("prepare");
        else {
            const QByteArray* values[] = {&aboutPng, &splashPng, &badgePng};
            for (int i = 0; i < 3; ++i)
                sqlite3_bind_blob(insert, i + 1, values[i]->constData(), int(values[i]->size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) failed("insert");
            sqlite3_finalize(insert);
        }
    }
    if (sqlite3_close(db) != SQLITE_OK && error.isEmpty()) error = "close failed";
    if (error.isEmpty()) {
        QFile::remove(path);
        if (!QFile::rename(temp, path)) error = "cannot rename the new file into place";
    }
    if (!error.isEmpty()) QFile::remove(temp);
    return error;
}

}
