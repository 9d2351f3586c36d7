// The platform's file reading and writing: every reader of photo bytes refuses what is not a
// regular file without blocking or reading for ever, and every write failure names the system's
// reason.
#include "intake/ThumbUpdate.h"
#include "platform/Exif.h"
#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/PictureFile.h"
#include "platform/PlainFile.h"

#include "support/HangGuard.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/OddEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// Some file systems tell of lost data only when a file is closed (a network disk, a quota), and a
// disk that fails tells it when its data is synced: while a folder is set here, close(2) or
// fdatasync(2) of a file in it does its work and then fails as theirs would.
enum class Failing { Close, Sync };
std::mutex failureLock;
std::string failureFolder;   // with its trailing '/'; empty: every call as it is
Failing failing = Failing::Close;
std::atomic<bool> failureSet {false};

struct CallFailsIn {
    CallFailsIn(Failing call, const QString& folder)
    {
        std::lock_guard lock(failureLock);
        failureFolder = QFile::encodeName(QDir(folder).canonicalPath() + '/').toStdString();
        failing = call;
        failureSet = true;
    }
    ~CallFailsIn()
    {
        failureSet = false;
        std::lock_guard lock(failureLock);
        failureFolder.clear();
    }
};

bool shouldFail(Failing call, int fd)
{
    if (!failureSet) return false;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    std::lock_guard lock(failureLock);
    return n > 0 && failing == call && !failureFolder.empty() && std::string_view(target, size_t(n)).starts_with(failureFolder);
}

}

// Every close(2) and fdatasync(2) of this test program, the program's own included, comes here.
extern "C" int close(int fd) noexcept
{
    using Close = int (*)(int);
    static const Close real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    if (!shouldFail(Failing::Close, fd)) return real(fd);
    real(fd);   // the descriptor is gone even when close fails
    errno = EDQUOT;
    return -1;
}

extern "C" int fdatasync(int fd) noexcept
{
    using Sync = int (*)(int);
    static const Sync real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    const int result = real(fd);
    if (!shouldFail(Failing::Sync, fd)) return result;
    errno = EIO;
    return -1;
}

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

// A proxy is on the disk before it takes its name: one that a power failure could still cut short
// never stands under it.
TEST(PlainFile, AProxyWhoseCloseOrSyncFailsIsNotPutInPlaceAndTheReasonIsLogged)
{
    const struct {
        Failing call;
        const char* reason;
    } cases[] = {
        {Failing::Close, "Disk quota exceeded"},
        {Failing::Sync, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        QTemporaryDir dir;
        const QString photo = dir.filePath("a.jpg"), proxy = dir.filePath("proxy/a.jpg");
        ASSERT_TRUE(fixtures::writeFile(photo, fixtures::orientedPhoto(60, 40, 1)));
        ASSERT_TRUE(QDir(dir.path()).mkdir("proxy"));
        testsupport::LogCapture log;
        {
            CallFailsIn failure(c.call, dir.filePath("proxy"));
            intake::ThumbUpdate(40, 75).ProxyStart(dir.path());
        }
        EXPECT_TRUE(QDir(dir.filePath("proxy")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << "neither the proxy nor its temporary file";
        EXPECT_EQ(log.count({photo, c.reason}), 1) << qPrintable(log.lines().join('\n'));

        // Tried again at the next report, when the disk takes it.
        intake::ThumbUpdate(40, 75).ProxyStart(dir.path());
        EXPECT_TRUE(platform::decodeJpegFile(proxy));
    }
}
