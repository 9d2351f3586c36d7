/*
 * Makes the fixture entries one after the other and stops at the first failure, leaving those
 * already made in the folder.
 */
#include "support/OddEntries.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace fixtures {

bool makeOddEntries(const QString& folder)
{
    const QDir dir(folder);
    return ::mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0644) == 0
        && dir.mkdir("folder.jpg")
        && QFile::link(dir.filePath("loop.jpg"), dir.filePath("loop.jpg"))
        && QFile::link("/dev/zero", dir.filePath("zero.jpg"));
}

}
