// What lands in a watched folder besides photos, and a disk that fills up, met by a show's folder
// reports and its screens: the report's pass always ends, every photo that can get a proxy gets
// one, and each thing in the way is skipped and logged once with the system's reason.
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "intake/FSEvents.h"
#include "intake/FolderUpdate.h"
#include "intake/PhotoFiles.h"
#include "platform/Jpeg.h"
#include "show/FeatureScreen.h"
#include "show/OnePhotoScreen.h"

#include "support/EventWait.h"
#include "support/HangGuard.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/OddEntries.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr int kGenerous = 60000;

QByteArray photo(QColor colour = Qt::red)
{
    return fixtures::makeJpeg(fixtures::flat(120, 80, colour));
}

// A show's folder reports over one folder, as its window's watch runs them.
class WatchedFolder : public intake::FolderUpdateView {
public:
    explicit WatchedFolder(const QString& folder, int longSide = 60) : folder_(folder), events_(folder, 100)
    {
        events_.setShowState([folder, longSide] { return intake::FSEvents::ShowState {folder, longSide, 75}; });
        events_.setView([this]() -> intake::FolderUpdateView* { return this; });
    }

    bool start() { return events_.Start(); }
    // One report, told now; true once its pass has ended.
    bool report()
    {
        const int before = rescans_;
        events_.Event_Callback(0, 1, folder_, 0, ++eventId_);
        return fixtures::waitUntil([&] { return rescans_ > before; }, kGenerous);
    }

    QStringList arrivals;
    void recordNewArrival(const QString& name, const QString&) override { arrivals << name; }
    void showBusyIndicator() override {}
    void rescan() override { ++rescans_; }

private:
    QString folder_;
    intake::FSEvents events_;
    int rescans_ = 0;
    quint64 eventId_ = 0;
};

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}

TEST(OddEntries, TheReportsPassEndsAndLaterArrivalsGetProxies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.jpg"), photo()));
    ASSERT_TRUE(fixtures::makeOddEntries(dir.path()));
    testsupport::LogCapture log;
    testsupport::AddressSpaceCap cap(4ULL << 30);
    testsupport::PipeHangGuard guard({dir.filePath("pipe.jpg")});

    WatchedFolder show(dir.path());
    ASSERT_TRUE(show.start());
    for (int report = 0; report < 3; ++report) {
        SCOPED_TRACE(report);
        ASSERT_TRUE(show.report());
        EXPECT_EQ(show.arrivals, QStringList {"a.jpg"});
    }
    // Copied in afterwards, reported by the watch itself.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("later.jpg"), photo(Qt::blue)));
    EXPECT_TRUE(fixtures::waitUntil([&] { return show.arrivals.contains("later.jpg"); }, kGenerous));
    EXPECT_FALSE(guard.finish()) << "the pass waited on the named pipe";

    EXPECT_EQ(entriesOf(dir.filePath("proxy")), (QStringList {"a.jpg", "later.jpg"}));
    for (const fixtures::OddEntry& odd : fixtures::kOddEntries) {
        // A folder is no photo by the photo rule: the pass does not look at it.
        const int expected = QString(odd.name) == "folder.jpg" ? 0 : 1;
        EXPECT_EQ(log.count({odd.name}), expected) << odd.name << "\n" << log.lines().join("\n").toStdString();
        EXPECT_EQ(log.count({odd.name, "no proxy", odd.reason}), expected) << odd.name;
    }
}

TEST(OddEntries, EveryComposerSkipsThemAndLogsEachOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::makeOddEntries(dir.path()));
    const QString good = dir.filePath("good.jpg");
    ASSERT_TRUE(fixtures::writeFile(good, photo()));
    std::vector<platform::FolderItem> files;
    for (const fixtures::OddEntry& odd : fixtures::kOddEntries) files.emplace_back(dir.filePath(odd.name).toStdString());
    files.emplace_back(good.toStdString());

    ShowSettings settings;
    settings.Columns = 3;
    settings.Rows = 2;
    const ScreenDecorations decorations;
    const ScreenSetup setup {settings, decorations, 800, 600, false};
    testsupport::LogCapture log;
    testsupport::AddressSpaceCap cap(4ULL << 30);
    testsupport::PipeHangGuard guard({dir.filePath("pipe.jpg")});
    for (int round = 0; round < 3; ++round) {
        for (const fixtures::OddEntry& odd : fixtures::kOddEntries) {
            SCOPED_TRACE(odd.name);
            const std::string path = dir.filePath(odd.name).toStdString();
            EXPECT_TRUE(OneUpGrid(path, setup).isNull());
            EXPECT_TRUE(FeatureScreen(path, setup).isNull());
        }
        for (auto grid : {&TwoUpGrid, &AddRowGrid}) {
            for (int first = 0; first < int(files.size()); ++first) {
                int index = first, rows = settings.Rows;
                GridShow show {files, index, rows, setup};
                EXPECT_FALSE(grid(show).isNull()) << "the background at least";
                EXPECT_GE(index, first) << "the grid stepped on";
            }
        }
        EXPECT_FALSE(OneUpGrid(good.toStdString(), setup).isNull()) << "the photo beside them";
    }
    EXPECT_FALSE(guard.finish()) << "a composer waited on the named pipe";
    for (const fixtures::OddEntry& odd : fixtures::kOddEntries) {
        EXPECT_EQ(log.count({"Photo skipped", odd.name}), 1) << odd.name << "\n" << log.lines().join("\n").toStdString();
        EXPECT_EQ(log.count({"Photo skipped", odd.name, odd.reason}), 1) << odd.name;
    }
}

// A photo that cannot be read is met by the show (a restored show lists the photos themselves) and
// by every folder report: whichever meets it first names it, once, with what is wrong with it.
TEST(OddEntries, AnUnreadablePhotoIsOneLineWithItsReasonWhoeverMeetsItFirst)
{
    const QByteArray whole = photo();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } photos[] = {
        {"empty.jpg", {}, "Empty input file"},
        {"one byte.jpg", QByteArray(1, '\xFF'), "Premature end of JPEG file"},
        {"text.jpg", "not a photo", "Not a JPEG file"},
        {"cut.jpg", whole.left(whole.size() / 2), "Premature end of JPEG file"},
    };
    const ScreenSetup setup {ShowSettings {}, ScreenDecorations {}, 800, 600, false};
    for (const bool showFirst : {true, false}) {
        SCOPED_TRACE(showFirst ? "the show first" : "the folder reports first");
        QTemporaryDir dir;
        for (const auto& p : photos) ASSERT_TRUE(fixtures::writeFile(dir.filePath(p.name), p.bytes));
        testsupport::LogCapture log;
        WatchedFolder reports(dir.path());
        const auto showMeetsThem = [&] {
            for (const auto& p : photos) EXPECT_TRUE(OneUpGrid(dir.filePath(p.name).toStdString(), setup).isNull());
        };
        if (showFirst) showMeetsThem();
        for (int report = 0; report < 2; ++report) ASSERT_TRUE(reports.report());
        showMeetsThem();
        for (const auto& p : photos) {
            EXPECT_EQ(log.count({p.name}), 1) << p.name << "\n" << log.lines().join("\n").toStdString();
            EXPECT_EQ(log.count({p.name, p.reason}), 1) << p.name;
        }
    }
}

// A proxy folder on a small file system of its own (root only), filled up but for less room than
// the proxy needs: the proxy's first bytes fit, the rest do not.
TEST(FullDisk, AProxyThatDoesNotFitIsLoggedWithTheSystemsReasonAndMadeOnceThereIsRoom)
{
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    QTemporaryDir dir;
    const QString proxyFolder = dir.filePath("proxy");
    ASSERT_TRUE(QDir(dir.path()).mkdir("proxy"));
    const QByteArray mountPoint = QFile::encodeName(proxyFolder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
        GTEST_SKIP() << "no small file system to be had: " << std::strerror(errno);
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount {mountPoint};

    const QString filler = QDir(proxyFolder).filePath("filler");
    {
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (file.write(block) == block.size() && file.flush()) {}
    }
    ASSERT_EQ(::truncate(QFile::encodeName(filler).constData(), QFileInfo(filler).size() - 2 * 4096), 0);
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.jpg"), fixtures::makeJpeg(fixtures::grainy(400, 300, 1))));
    testsupport::LogCapture log;
    WatchedFolder show(dir.path(), 400);
    for (int report = 0; report < 2; ++report) {
        ASSERT_TRUE(show.report());
        EXPECT_TRUE(show.arrivals.isEmpty());
    }
    EXPECT_EQ(log.count({"a.jpg"}), 1) << "once, not at every report";
    EXPECT_EQ(log.count({"a.jpg", "No space left on device"}), 1) << log.lines().join("\n").toStdString();
    EXPECT_EQ(entriesOf(proxyFolder), QStringList {"filler"}) << "no part of a proxy left";

    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(show.report());
    EXPECT_EQ(show.arrivals, QStringList {"a.jpg"});
    EXPECT_TRUE(platform::decodeJpegFile(QDir(proxyFolder).filePath("a.jpg")));
}
