// The platform's file reading and writing: every reader of photo bytes refuses what is not a
// regular file without blocking or reading for ever, and every write failure names the system's
// reason.
#include "platform/Exif.h"
#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/PictureFile.h"
#include "platform/PlainFile.h"

#include "support/HangGuard.h"
#include "support/JpegFixtures.h"
#include "support/OddEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Reader {
    const char* name;
    // Whether it gave something of the file; the reason when it did not, where it gives one.
    std::function<bool(const QString& path, std::string& why)> read;
};

const Reader kReaders[] = {
    {"readFileBytes", [](const QString& p, std::string& why) { return platform::readFileBytes(p, &why).has_value(); }},
    {"jpegSize", [](const QString& p, std::string& why) { return platform::jpegSize(p, &why).has_value(); }},
    {"decodeJpegFile",
     [](const QString& p, std::string& why) {
         const platform::JpegDecoded decoded = platform::decodeJpegFile(p);
         why = decoded.error;
         return bool(decoded);
     }},
    {"readPhotoFile",
     [](const QString& p, std::string& why) {
         const platform::PhotoFile photo = platform::readPhotoFile(p);
         why = photo.error;
         return bool(photo);
     }},
    {"exifOrientationOfFile", [](const QString& p, std::string&) { return platform::exifOrientationOfFile(p) == 6; }},
    {"openPicture", [](const QString& p, std::string&) { return !platform::openPicture(p).isNull(); }},
};

}

TEST(PlainFile, EveryPhotoReaderRefusesWhatIsNotARegularFileAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::makeOddEntries(dir.path()));
    const QString photo = dir.filePath("photo.jpg");
    ASSERT_TRUE(fixtures::writeFile(photo, fixtures::orientedPhoto(60, 40, 6)));
    ASSERT_TRUE(QFile::link(photo, dir.filePath("link.jpg")));
    testsupport::AddressSpaceCap cap(4ULL << 30);
    testsupport::PipeHangGuard guard({dir.filePath("pipe.jpg")});
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        for (const fixtures::OddEntry& odd : fixtures::kOddEntries) {
            std::string why;
            EXPECT_FALSE(reader.read(dir.filePath(odd.name), why)) << odd.name;
            if (!why.empty()) EXPECT_NE(why.find(odd.reason), std::string::npos) << odd.name << ": " << why;
        }
        std::string why;
        EXPECT_TRUE(reader.read(photo, why)) << why;
        EXPECT_TRUE(reader.read(dir.filePath("link.jpg"), why)) << "a link to a photo is that photo: " << why;
    }
    EXPECT_FALSE(guard.finish()) << "a reader waited on the named pipe";
}

TEST(PlainFile, AFailedWriteNamesTheSystemsReasonAndReplacesNothing)
{
    // Every write to /dev/full fails as on a full disk.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::string why;
    EXPECT_FALSE(platform::writeAll(full, QByteArray(100'000, 'x'), &why));
    ::close(full);
    EXPECT_EQ(why, "No space left on device");

    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.jpg");
    ASSERT_TRUE(fixtures::writeFile(kept, "stored before"));
    const struct {
        const char* what;
        QString path;
        const char* reason;
    } failures[] = {
        {"an entry of that name", kept, "File exists"},
        {"a folder that is not there", dir.filePath("gone/new.jpg"), "No such file or directory"},
    };
    for (const auto& f : failures) {
        why.clear();
        EXPECT_FALSE(platform::writeNewFile(f.path, "new bytes", &why)) << f.what;
        EXPECT_EQ(why, f.reason) << f.what;
    }
    EXPECT_EQ(fixtures::readFile(kept), "stored before") << "never replaced";

    const QString made = dir.filePath("new.jpg");
    ASSERT_TRUE(platform::writeNewFile(made, "new bytes", &why)) << why;
    EXPECT_EQ(fixtures::readFile(made), "new bytes");
}
