/*
 * Expands the header's picture list into slot numbers, accessors and a table of entries, so one
 * new line in the list extends all three in the same order. Each accessor hands its slot and file
 * name to load, which reads the file only while that slot is null.
 */
#include "shell/ProjectPictures.h"

#include "platform/FolderItem.h"
#include "platform/PictureFile.h"

#include <array>

namespace ProjectPictures {

namespace {

enum Slot {
#define PEL_SLOT(accessor, file) accessor##_slot,
    PEL_PROJECT_PICTURES(PEL_SLOT)
#undef PEL_SLOT
    SlotCount
};

std::array<platform::Picture, SlotCount> cache;
QString folderOverride;

platform::Picture& load(Slot slot, const char* fileName)
{
    platform::Picture& picture = cache[slot];
    if (picture.isNull()) picture = platform::openPicture(folder() + "/" + QString::fromUtf8(fileName));
    return picture;
}

}

#define PEL_DEFINE_PICTURE(accessor, file) \
    platform::Picture& accessor() { return load(accessor##_slot, file); }
PEL_PROJECT_PICTURES(PEL_DEFINE_PICTURE)
#undef PEL_DEFINE_PICTURE

std::span<const Entry> all()
{
    static const Entry entries[] = {
#define PEL_ENTRY(accessor, file) {#accessor, file, &accessor},
        PEL_PROJECT_PICTURES(PEL_ENTRY)
#undef PEL_ENTRY
    };
    return entries;
}

QString folder()
{
    if (!folderOverride.isEmpty()) return folderOverride;
    return QString::fromStdString(platform::ResourcesFolder().AbsolutePath());
}

// Pictures already loaded stay cached; forgetAllForTest makes them load from the new folder.
void setFolderForTest(const QString& path) { folderOverride = path; }

void forgetAllForTest()
{
    for (platform::Picture& p : cache) p = {};
}

}
