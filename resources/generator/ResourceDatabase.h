#pragma once
#include <QByteArray>
#include <QString>

namespace ResourceDatabase {

// Writes the encrypted resource database at path (replacing any old file): table `checker` with one
// row of PNG bytes. Returns "" on success, else what failed.
QString write(const QString& path, const char* key, const QByteArray& aboutPng, const QByteArray& splashPng,
              const QByteArray& badgePng);

}
