/*
 * Stores the three encoded pictures as one row in a newly built encrypted database, then swaps the
 * finished file in for the old one.
 */
#include "ResourceDatabase.h"

#include "platform/Database.h"

#include <QFile>

namespace ResourceDatabase {

QString write(const QString& path, const char* key, const QByteArray& aboutPng, const QByteArray& splashPng,
              const QByteArray& badgePng)
{
    // Built under a temporary name and renamed, so a failed run never leaves half a database behind.
    const QString temp = path + ".new";
    QFile::remove(temp);
    QString error;
    {
        platform::Database db(QFile::encodeName(temp).toStdString());
        db.setEncryptionKey(std::string(key));
        const auto bytes = [](const QByteArray& b) { return platform::SqlValue::bytes(b.toStdString()); };
        // The chain stops at the first step that fails, so the error read below belongs to that
        // step.
        if (!db.CreateDatabaseFile()
            || !db.SQLExecute("CREATE TABLE checker (AboutPageBG BLOB, Splash BLOB, Badge BLOB)")
            || !db.InsertRecord("checker", {{"AboutPageBG", bytes(aboutPng)}, {"Splash", bytes(splashPng)}, {"Badge", bytes(badgePng)}})
            || !db.Commit())
            error = QString("%1 %2").arg(db.ErrorCode()).arg(QString::fromStdString(db.ErrorMessage()));
        db.Close();
    }
    if (error.isEmpty()) {
        // QFile::rename does not overwrite an existing file, so the old database has to go first.
        QFile::remove(path);
        if (!QFile::rename(temp, path)) error = "cannot rename the new file into place";
    }
    if (!error.isEmpty()) QFile::remove(temp);
    return error;
}

}
