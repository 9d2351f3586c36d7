// Bad photo files and folders in the way of one photo: what lands in a source folder is turned into
// proxies by the same pass a folder report runs. Every bad file is skipped and logged once, costs no
// great memory and leaves no part of a proxy; the good ones beside it get theirs; nothing already
// stored is lost.
#include "intake/PhotoFiles.h"
#include "intake/ThumbUpdate.h"
#include "platform/Jpeg.h"
#include "platform/Png.h"

#include "support/FilePermissions.h"
#include "support/JpegFixtures.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace intake;

namespace {

long peakResidentKb()
{
    // The kernel reports the highest resident size so far, in kilobytes on Linux, and that figure
    // never falls. A test must therefore take its first reading right before the work it measures;
    // the difference shows only growth beyond the earlier peak.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A landscape photo, 120 x 80: its proxy at long side 60 is 60 x 40 unless something turns it.
QByteArray landscape()
{
    return fixtures::makeJpeg(fixtures::quadrants(120, 80, Qt::red, Qt::green, Qt::blue, Qt::yellow));
}

// The JPEG with an APP1 segment of this payload right after its start marker.
QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload)
{
    QByteArray segment("\xFF\xE1", 2);
    // The length field counts its own two bytes but not the marker, and goes high byte first. For
    // the 606-byte payload of the noise case it is 608, or 0x0260, written as 0x02 0x60. Sixteen
    // bits hold it only while the payload is at most 65533 bytes.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The explicit 6 keeps the two NUL bytes that end the Exif header; built from the literal alone,
// the array would stop after "Exif".
QByteArray exifPayload(const QByteArray& tiff) { return QByteArray("Exif\0\0", 6) + tiff; }

// Messages of the intake's log that name a file.
struct LogCapture {
    // Static because a Qt message handler is a plain function pointer: the lambda below can
    // capture nothing and reaches its data only through statics. For that reason only one
    // LogCapture may be alive at a time.
    static inline std::map<QString, int>* counts = nullptr;
    std::map<QString, int> seen;
    QtMessageHandler previous;
    QStringList names;
    explicit LogCapture(QStringList watched) : names(std::move(watched))
    {
        counts = &seen;
        static QStringList* watchedNames = nullptr;
        // Assigned apart from the declaration, since a static is initialised once only and each
        // new LogCapture has to point the handler at its own names.
        watchedNames = &names;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtWarningMsg) return;
            // Names are matched as substrings, so a warning that gives a full path still counts
            // for the bare file name, and one text can count for several names.
            for (const QString& name : *watchedNames)
                if (text.contains(name)) ++(*counts)[name];
        });
    }
    // The old handler is back before the members go, so no message can reach the map or the names
    // after their end.
    ~LogCapture() { qInstallMessageHandler(previous); }
};

struct Arrivals {
    QStringList names;
    QStringList failed;
    ProxyBuilder::Hooks hooks()
    {
        // Both hooks keep a pointer to this object, so it must stay alive and in place while a
        // pass runs with them.
        ProxyBuilder::Hooks h;
        h.newProxy = [this](const QString& name, const QString&) { names << name; };
        // Cut down to the file name, so that failures compare directly with the names in a test's
        // table.
        h.failed = [this](const QString& photo, const std::string&) { failed << QFileInfo(photo).fileName(); };
        return h;
    }
};

QStringList entriesOf(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& e : folderListing(folder)) names << e.fileName();
    return names;
}

// NotAPhoto stands for a file that is passed over in silence: no proxy, no failure and no line in
// the log.
enum class Outcome { Proxy, SkippedAndLogged, NotAPhoto };

TEST(BadPhotos, EachIsSkippedAndLoggedOnceWhileTheOthersGetTheirProxies)
{
    const QByteArray good = landscape();
    QImage pngImage(40, 30, QImage::Format_RGB32);
    pngImage.fill(Qt::red);
    // An IFD0 whose entry count runs far past the segment, and one pointing outside it.
    const QByteArray runaway = exifPayload(QByteArray("II*\0\x08\0\0\0\xFF\xFF", 10) + QByteArray(40, '\x12'));
    // Big-endian, with an offset of 0x7FFFFFF0, about 2 GB on, in a block of 28 bytes. The
    // explicit 8 keeps the NUL inside the header.
    const QByteArray outside = exifPayload(QByteArray("MM\0*\x7F\xFF\xFF\xF0", 8) + QByteArray(20, '\0'));
    QByteArray noise;
    // Looks random but is the same at every run: 7, 138, 13 and so on. As 131 is odd, all 256 byte
    // values turn up before the sequence repeats.
    for (int i = 0; i < 600; ++i) noise += char((i * 131 + 7) & 0xFF);
    // Each row gives a file, its content and what must become of it; the lists and the checks
    // below are all drawn from this table. Of the 13 files 8 get a proxy, 4 fail and 1 is passed
    // over. Unusable Exif data alone is no reason to refuse a photo whose picture is sound.
    const struct {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
    } cases[] = {
        {"zero bytes.jpg", QByteArray(), Outcome::SkippedAndLogged},
        {"truncated.jpg", good.left(good.size() / 2), Outcome::SkippedAndLogged},
        {"a png.jpg", QByteArray::fromStdString(platform::encodePng(platform::Picture(pngImage))), Outcome::SkippedAndLogged},
        {"claims 65000 square.jpg", fixtures::withClaimedSize(good, 65000, 65000), Outcome::SkippedAndLogged},
        {"exif garbage.jpg", withApp1(good, exifPayload(noise)), Outcome::Proxy},
        {"exif runaway count.jpg", withApp1(good, runaway), Outcome::Proxy},
        {"exif offset outside.jpg", withApp1(good, outside), Outcome::Proxy},
        {"exif orientation 0.jpg", fixtures::withExifOrientation(good, 0), Outcome::Proxy},
        {"exif orientation 9.jpg", fixtures::withExifOrientation(good, 9, true), Outcome::Proxy},
        {"exif orientation 65535.jpg", fixtures::withExifOrientation(good, 65535), Outcome::Proxy},
        {"It's \"quoted\", spaced and Ünïcödé.jpg", good, Outcome::Proxy},
        {"plain.jpg", good, Outcome::Proxy},
        {".leading dot.jpg", good, Outcome::NotAPhoto},
    };
    QTemporaryDir dir;
    QStringList names, expectedProxies, expectedFailures;
    for (const auto& c : cases) {
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(c.name), c.bytes)) << c.name;
        // Good files are watched too, so that a warning about one of them shows up in the last
        // check.
        names << c.name;
        if (c.outcome == Outcome::Proxy) expectedProxies << c.name;
        if (c.outcome == Outcome::SkippedAndLogged) expectedFailures << c.name;
    }
    // Lives across all three reports, so its counts are totals over them.
    LogCapture log(names);
    const long before = peakResidentKb();
    for (int report = 0; report < 3; ++report) {
        SCOPED_TRACE(report);
        // A new object for each report: whatever keeps a warning from being repeated has to
        // outlast the ThumbUpdate that gave it.
        ThumbUpdate pass(60, 75);
        Arrivals arrivals;
        pass.setHooks(arrivals.hooks());
        pass.ProxyStart(dir.path());
        if (report == 0) {
            // The order is the listing's, so compare as sets.
            QStringList got = arrivals.names, want = expectedProxies;
            got.sort();
            want.sort();
            EXPECT_EQ(got, want);
        } else {
            EXPECT_TRUE(arrivals.names.isEmpty()) << "a proxy is made once";
        }
        // Checked in every round, unlike the proxies: the failed hook fires again each time, while
        // the log stays at one line.
        QStringList failed = arrivals.failed;
        failed.sort();
        QStringList wantFailed = expectedFailures;
        wantFailed.sort();
        EXPECT_EQ(failed, wantFailed) << "tried again at every report";
    }
    // The limit is 64 MB. Decoding the file that claims 65000 x 65000 pixels at four bytes each
    // would take about 17 GB.
    EXPECT_LT(peakResidentKb() - before, 64 * 1024) << "no bad file costs much memory";

    QStringList proxies = entriesOf(dir.filePath("proxy")), want = expectedProxies;
    proxies.sort();
    want.sort();
    EXPECT_EQ(proxies, want) << "no part of a proxy, no temporary file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.outcome == Outcome::Proxy) {
            const auto proxy = platform::decodeJpegFile(dir.filePath(QString("proxy/") + c.name));
            ASSERT_TRUE(proxy) << proxy.error;
            // 120 x 80 scaled by 60 / 120 gives 60 x 40; a quarter turn would give 40 x 60.
            EXPECT_EQ(proxy.picture.image().size(), QSize(60, 40)) << "an unusable orientation leaves the photo as stored";
            // A half turn or a mirroring keeps the size, so the colour of one corner is checked as
            // well. The comparison is a near one because JPEG loses some colour.
            EXPECT_TRUE(fixtures::near(fixtures::sample(proxy.picture.image(), 10, 8), Qt::red));
        }
        // Indexing adds a zero for a name that was never logged, so the lookup works for every
        // case.
        EXPECT_EQ(log.seen[c.name], c.outcome == Outcome::SkippedAndLogged ? 1 : 0) << "logged once, not at every report";
    }
}

TEST(BadPhotos, AProxyFolderThatCannotBeWrittenIsLoggedOnceAndLosesNothing)
{
    QTemporaryDir dir;
    const QByteArray good = landscape();
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("kept.jpg"), good));
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("new.jpg"), good));
    QDir(dir.path()).mkpath("proxy");
    // Flat blue, unlike anything made from the photo, so the comparison of bytes further down
    // would show a proxy that was made anew.
    const QByteArray keptProxy = fixtures::makeJpeg(fixtures::flat(60, 40, Qt::blue));
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("proxy/kept.jpg"), keptProxy));
    // No photo of this name exists in the source folder. A pass that may write removes such a
    // proxy, as the last check expects; a locked folder has to keep it.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("proxy/gone.jpg"), keptProxy));
    const QString proxyFolder = dir.filePath("proxy");
    // Without the write bit no entry can be added to or removed from the folder, while the read
    // and execute bits still let it be listed and its files be opened.
    ASSERT_TRUE(QFile::setPermissions(proxyFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                       | QFileDevice::ExeGroup));
    {
        // Permission bits do not hold back root, and this block needs the folder to refuse writes.
        ObeyFilePermissions obey;
        const QString folderLine = proxyFolder + ": Permission denied";
        LogCapture log({"new.jpg", folderLine});
        for (int report = 0; report < 2; ++report) {
            ThumbUpdate pass(60, 75);
            Arrivals arrivals;
            pass.setHooks(arrivals.hooks());
            pass.ProxyStart(dir.path());
            EXPECT_TRUE(arrivals.names.isEmpty());
            EXPECT_TRUE(arrivals.failed.isEmpty()) << "the photos are not at fault";
        }
        EXPECT_EQ(log.seen[folderLine], 1) << "one line for the folder, not one per report";
        // The one line names the folder and not the photo that was waiting for its proxy.
        EXPECT_EQ(log.seen["new.jpg"], 0);
    }
    EXPECT_EQ(entriesOf(proxyFolder), (QStringList {"gone.jpg", "kept.jpg"})) << "nothing made, nothing lost";
    EXPECT_EQ(fixtures::readFile(dir.filePath("proxy/kept.jpg")), keptProxy);

    // Writable again: the next report catches up.
    ASSERT_TRUE(QFile::setPermissions(proxyFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ThumbUpdate pass(60, 75);
    Arrivals arrivals;
    pass.setHooks(arrivals.hooks());
    pass.ProxyStart(dir.path());
    // Only new.jpg is announced, because kept.jpg already has its proxy.
    EXPECT_EQ(arrivals.names, QStringList {"new.jpg"});
    EXPECT_EQ(entriesOf(proxyFolder), (QStringList {"kept.jpg", "new.jpg"}));
}

TEST(BadPhotos, ALongNameGetsItsProxyUnderThatSameName)
{
    // File systems on Linux commonly limit a name to 255 bytes, not characters. The accented name
    // has 124 characters but 244 bytes in UTF-8, and the last one is exactly 251 + 4 = 255, which
    // leaves no room for a temporary name made by adding to it.
    const struct {
        const char* what;
        QString name;
    } cases[] = {
        {"246 characters", QString(242, QLatin1Char('a')) + ".jpg"},
        {"120 accented letters", QString(120, QChar(0x00E9)) + ".jpg"},
        {"the longest name there is, 255 bytes", QString(251, QLatin1Char('b')) + ".JPG"},
    };
    QTemporaryDir dir;
    QStringList names;
    for (const auto& c : cases) {
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(c.name), landscape())) << c.what;
        names << c.name;
    }
    LogCapture log(names);
    ThumbUpdate pass(60, 75);
    Arrivals arrivals;
    pass.setHooks(arrivals.hooks());
    pass.ProxyStart(dir.path());
    QStringList want = names, got = arrivals.names;
    want.sort();
    got.sort();
    EXPECT_EQ(got, want);
    EXPECT_TRUE(arrivals.failed.isEmpty()) << arrivals.failed.join(", ").toStdString();
    QStringList proxies = entriesOf(dir.filePath("proxy"));
    proxies.sort();
    EXPECT_EQ(proxies, want) << "the photo's own name, and no temporary file left";
    for (const auto& c : cases) EXPECT_EQ(log.seen[c.name], 0) << c.what;
}

TEST(BadPhotos, ANameNotValidInTheSystemEncodingIsLoggedOnceAsTheFileSystemGivesIt)
{
    QTemporaryDir dir;
    // "Café.jpg" and "Ünïcödé.jpg" as an old card writes them, in Latin-1.
    for (const QByteArray& raw : {QByteArray("Caf\xE9.jpg"), QByteArray("\xDC" "n\xEF" "c\xF6" "d\xE9.jpg")}) {
        // Put together as bytes and opened with the system call, because a QString could not carry
        // the lone Latin-1 bytes to the disk unchanged.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + raw;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = landscape();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // The same letter in valid encoding: this neighbour must get its proxy as usual.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("Caf\u00E9 readable.jpg"), landscape()));
    // The doubled backslash makes the expected text spell the byte out: a backslash, an x and two
    // hex digits in place of the letter.
    const QString cafe = QStringLiteral("Caf\\xE9.jpg"), unicode = QStringLiteral("\\xDCn\\xEFc\\xF6d\\xE9.jpg");
    LogCapture log({cafe, unicode});
    for (int report = 0; report < 3; ++report) {
        SCOPED_TRACE(report);
        ThumbUpdate pass(60, 75);
        Arrivals arrivals;
        pass.setHooks(arrivals.hooks());
        pass.ProxyStart(dir.path());
        EXPECT_EQ(arrivals.names, report == 0 ? QStringList {"Caf\u00E9 readable.jpg"} : QStringList {});
        QStringList failed = arrivals.failed;
        failed.sort();
        // After sorting, the name that begins with C (0x43) comes before the one that begins with
        // a backslash (0x5C).
        EXPECT_EQ(failed, (QStringList {cafe, unicode})) << "no proxy, at every report";
    }
    EXPECT_EQ(log.seen[cafe], 1) << "logged once, not at every report";
    EXPECT_EQ(log.seen[unicode], 1);
    EXPECT_EQ(photosWithUndecodableNames(dir.path()).size(), 2) << "nothing lost";
}

}
