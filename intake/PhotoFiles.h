#pragma once
#include <QFileInfo>
#include <QFileInfoList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string>

namespace intake {

// A photo is a visible file, not a folder, whose name ends in "jpg" but not in "-d.jpg"
// (both without regard to case). "-d.jpg" files are left alone on purpose.
bool isPhotoName(const QString& name);
bool isPhoto(const QFileInfo& entry);

// Every entry of the folder (hidden ones and sub-folders included, links not followed), in
// case-insensitive name order: the one order in which a folder is walked, so that a show's photos
// and its new arrivals come in the same order. Empty when the folder cannot be read.
QFileInfoList folderListing(const QString& folder);

// The absolute paths of the folder's photos in listing order.
QStringList photosIn(const QString& folder);

// Entries that would pass the photo rule but whose names are not valid in the system's encoding
// (a Latin-1 name from an old card): the listing leaves them out. Each as the folder's path and
// the name as the file system gives it, bytes that do not decode written as \xNN.
QStringList photosWithUndecodableNames(const QString& folder);

// The proxy of a photo: the same name in the "proxy" sub-folder of the photo's folder.
QString proxyFolderOf(const QString& sourceFolder);
QString proxyPathFor(const QString& photoPath);
// The names of every entry of the source folder's "proxy" folder: a photo with an entry of its
// name there has its proxy.
QSet<QString> proxyNames(const QString& sourceFolder);
// Whether the proxy at this path was cut short, as a power failure while it was written leaves it:
// a regular file (not a link) that is empty, or that does not begin with a JPEG's start marker and
// end with its end marker. Only its first and last two bytes are read. A whole proxy, anything
// that is not a regular file, and a file that cannot be read are not cut.
bool isCutProxy(const QString& proxyPath);
// Whether the photo `name` has its proxy: an entry of that name among the proxy folder's `proxies`
// (proxyNames) that is not a cut proxy.
bool hasProxy(const QString& sourceFolder, const QString& name, const QSet<QString>& proxies);
// True when a photo of the folder has no proxy yet, or only a cut one.
bool hasPhotoWithoutProxy(const QString& sourceFolder);
// Makes the "proxy" child of the source folder when it is missing, then tells whether proxies
// can be written in it: empty when they can, else the system's reason ("Permission denied",
// "File exists", ...). Nothing else is ever made: a source folder that is gone (renamed or
// deleted while its show runs) stays gone.
std::string proxyFolderProblem(const QString& sourceFolder);

// True when the folder holds an entry of exactly this name, of any kind (a dangling link too).
bool hasEntryNamed(const QString& folder, const QString& name);

}
