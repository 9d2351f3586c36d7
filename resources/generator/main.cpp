// makeresources <resource folder> <source resources folder>
// Fills the program's resource folder: the project pictures, the help pages and the encrypted
// resource database "checker" with the About, splash and badge pictures.
#include "Artwork.h"
#include "ResourceDatabase.h"

#include "BuildSettings.h"
#include "shell/ProjectPictures.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace {

// Encodes in memory, so the same bytes can go to a file or into the database; an empty result
// tells the caller that encoding failed.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG goes through Qt's JPEG writer, which is libjpeg-turbo underneath.
    if (!image.save(&buffer, format, qstrcmp(format, "JPG") == 0 ? 95 : -1)) return {};
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The result of write needs no check here: QSaveFile remembers a write error, and commit then
    // returns false and leaves an existing target as it was.
    file.write(bytes);
    return file.commit();
}

bool copyTree(const QString& from, const QString& to)
{
    // Files are listed at any depth but folders are not, so an empty folder is not recreated and a
    // tree without files counts as copied.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source folder is kept: from/img/a.png becomes to/img/a.png.
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        // QSaveFile does not create missing folders, so the target's folder must exist before
        // writeFile.
        QDir().mkpath(QFileInfo(target).path());
        QFile source_file(source);
        if (!source_file.open(QIODevice::ReadOnly) || !writeFile(target, source_file.readAll())) return false;
    }
    return true;
}

int fail(const QString& what)
{
    std::fprintf(stderr, "makeresources: %s\n", qPrintable(what));
    return 1;
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);   // text drawing needs the font database
    if (argc != 3) return fail("usage: makeresources <resource folder> <source resources folder>");
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(out)) return fail("cannot create " + out);

    // Remembers the names drawn, for the check against the accessors' list after the loop.
    QStringList written;
    for (const Artwork::NamedPicture& picture : Artwork::projectPictures()) {
        written << picture.fileName;
        // JPEG has no alpha, so a picture with transparency must carry a .png name.
        const bool jpeg = picture.fileName.endsWith(".jpg", Qt::CaseInsensitive);
        const QByteArray bytes = encoded(picture.image, jpeg ? "JPG" : "PNG");
        if (bytes.isEmpty() || !writeFile(out + "/" + picture.fileName, bytes))
            return fail("cannot write " + picture.fileName);
    }

    // Every file the program's picture accessors ask for must have been drawn.
    for (const ProjectPictures::Entry& entry : ProjectPictures::all())
        if (!written.contains(QString::fromUtf8(entry.fileName))) return fail(QString("no artwork for ") + entry.fileName);

    // A source without a help folder is accepted; a help folder that cannot be copied ends the
    // run.
    if (QFileInfo(source + "/help").isDir() && !copyTree(source + "/help", out + "/help"))
        return fail("cannot copy the help pages");

    // These three go into the database as PNG so that their transparent corners survive.
    const QByteArray about = encoded(Artwork::aboutPicture(), "PNG");
    const QByteArray splash = encoded(Artwork::splashPicture(), "PNG");
    const QByteArray badge = encoded(Artwork::badgePicture(), "PNG");
    const QString error = ResourceDatabase::write(out + "/checker", BuildSettings::ResourceKey, about, splash, badge);
    if (!error.isEmpty()) return fail("resource database: " + error);
    return 0;
}
