/*
 * Follows a folder report from the watch to the view. A changed path reaches FSEvents, a
 * ThumbUpdate builds missing proxies in the folder's "proxy" sub-folder and drops stale ones, and
 * a FolderUpdateView is told of the steps. A recording view keeps them in order, so whole
 * sequences can be compared. Some tests call startFolderUpdate or Event_Callback themselves,
 * others write files under a started watch; both wait by running the event loop, because an update
 * ends after the call that began it. The last test covers the settings that each show takes from
 * Items.
 */
#include "intake/FSEvents.h"
#include "intake/FolderUpdate.h"
#include "intake/PhotoFiles.h"
#include "intake/ThumbUpdate.h"
#include "intake/ProxyThread.h"
#include "platform/Jpeg.h"
#include "settings/Items.h"

#include "support/ConversionGate.h"
#include "support/EventWait.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <utility>

using namespace intake;

namespace {

// Stands in for the show window and the operator window's indicator; keeps the order of calls.
struct RecordingView : FolderUpdateView {
    QStringList calls;
    // Each pair holds the photo's file name and the absolute path of its proxy, not of the photo.
    QList<std::pair<QString, QString>> arrivals;
    void recordNewArrival(const QString& name, const QString& path) override
    {
        arrivals.append({name, path});
        calls << "arrival " + name;
    }
    void redrawBusyLabel() override { calls << "redraw"; }
    void showBusyIndicator() override { calls << "busy"; }
    void rescan() override { calls << "rescan"; }
};

// Four coloured quarters with white at the bottom right, which a later test samples to see that a
// picture is whole.
QByteArray photo(int w = 640, int h = 480)
{
    return fixtures::makeJpeg(fixtures::quadrants(w, h, Qt::red, Qt::green, Qt::blue, Qt::white));
}

// An upper limit and not a delay: a wait ends once its condition holds, so the full time is spent
// only when something fails.
constexpr int kGenerous = 20000;

// One report's update, started and awaited through the event loop.
void runUpdate(ThumbUpdate& builder, const QString& folder, FolderUpdateView& view)
{
    // Set by the callback that ends the update; it is captured by reference, so the wait below
    // must finish before this function returns.
    bool ended = false;
    startFolderUpdate(builder, folder, [&view] { return &view; }, [&] { ended = true; });
    ASSERT_TRUE(fixtures::waitUntil([&] { return ended; }, kGenerous));
}

TEST(FolderUpdate, IndicatorThenProxiesThenRescanInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("b.jpg"), photo()));
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("A.jpg"), photo()));
    // Not a JPEG, so no proxy comes of it and it adds neither an arrival nor a redraw to the calls
    // below.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("bad.jpg"), "nope"));
    QDir(dir.path()).mkpath("proxy");
    // There is no photo of this name in the folder, which makes the proxy stale and due for
    // removal.
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("proxy/stale.jpg"), photo()));

    RecordingView view;
    ThumbUpdate builder(300, 75);
    runUpdate(builder, dir.path(), view);
    // The indicator is up before the first proxy is built, and redrawn after each; the slide timer
    // is left to its cadence.
    EXPECT_EQ(view.calls, (QStringList {"busy", "redraw", "arrival A.jpg", "redraw", "arrival b.jpg", "rescan"}));
    EXPECT_EQ(view.arrivals.first().second, QFileInfo(dir.filePath("proxy/A.jpg")).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("proxy/stale.jpg")));

    // A report that adds nothing still shows the indicator and rescans.
    RecordingView again;
    ThumbUpdate second(300, 75);
    // Both proxies are already in place, so nothing is rebuilt or announced, and bad.jpg still
    // yields nothing.
    runUpdate(second, dir.path(), again);
    EXPECT_EQ(again.calls, (QStringList {"busy", "rescan"}));
}

TEST(FolderUpdate, EachProxysEffectsComeInListingOrderWhateverFinishesFirst)
{
    QTemporaryDir dir;
    const QStringList names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    for (const QString& name : names) ASSERT_TRUE(fixtures::writeFile(dir.filePath(name), photo(64, 48)));
    RecordingView view;
    ThumbUpdate builder(300, 75);
    bool ended = false;
    {
        // a.jpg, first in the listing, is held at its conversion while the others finish.
        ConversionGate gate(dir.filePath("a.jpg"));
        startFolderUpdate(builder, dir.path(), [&view] { return &view; }, [&] { ended = true; });
        ASSERT_TRUE(gate.waitForArrivals(1));
        // With a.jpg held, b.jpg and e.jpg reaching the disk shows that one slow conversion does
        // not hold up the others, only the telling of their results.
        ASSERT_TRUE(fixtures::waitUntil([&] {
            return QFileInfo::exists(dir.filePath("proxy/b.jpg")) && QFileInfo::exists(dir.filePath("proxy/e.jpg"));
        }, kGenerous));
        // Lets queued events run; otherwise the list could be empty merely because an early
        // arrival had not been delivered yet.
        fixtures::pumpEvents(50);
        EXPECT_TRUE(view.arrivals.isEmpty()) << "nothing is told before a.jpg";
        EXPECT_FALSE(ended);
    }
    // The gate has gone out of scope, so a.jpg can finish and the results waiting behind it follow
    // in listing order.
    ASSERT_TRUE(fixtures::waitUntil([&] { return ended; }, kGenerous));
    EXPECT_EQ(view.calls, (QStringList {"busy", "redraw", "arrival a.jpg", "redraw", "arrival b.jpg", "redraw", "arrival c.jpg",
                                        "redraw", "arrival d.jpg", "redraw", "arrival e.jpg", "rescan"}));
}

TEST(FolderUpdate, AFailingViewStepDoesNotStopTheOthers)
{
    struct ThrowingView : RecordingView {
        // Throws instead of recording, which is why "busy" is absent from the expected calls while
        // the later steps are all there.
        void showBusyIndicator() override { throw std::runtime_error("indicator gone"); }
    } view;
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.jpg"), photo()));
    ThumbUpdate builder(300, 75);
    runUpdate(builder, dir.path(), view);
    EXPECT_EQ(view.calls, (QStringList {"redraw", "arrival a.jpg", "rescan"}));
}

// The indicator and the rescan still run for a missing folder, but making the proxy folder must
// not bring the source folder back.
TEST(FolderUpdate, AReportForAFolderThatIsGoneMakesNothing)
{
    QTemporaryDir dir;
    const QString gone = dir.filePath("Wedding");
    RecordingView view;
    ThumbUpdate builder(300, 75);
    runUpdate(builder, gone, view);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(view.calls, (QStringList {"busy", "rescan"}));

    const struct {
        const char* name;
        QString source;
        bool made;
    } cases[] = {
        {"a source folder that exists gets its proxy folder", dir.path(), true},
        {"a source folder that is gone is not made again", gone, false},
        {"nor is one further down", dir.filePath("Wedding/2024"), false},
    };
    for (const auto& c : cases) {
        // proxyFolderProblem makes the proxy folder and reports on it: an empty answer means the
        // folder is there, any other text means it is not.
        EXPECT_EQ(proxyFolderProblem(c.source).empty(), c.made) << c.name;
        EXPECT_EQ(QFileInfo(c.source + "/proxy").isDir(), c.made) << c.name;
    }
    // Looked at again after the last row, since making "Wedding/2024" with its parents would have
    // brought Wedding back.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(proxyFolderProblem(dir.path()), "") << "a proxy folder already there";
}

// A watch whose reports are told by the test, over a folder of photos.
struct ToldShow {
    QTemporaryDir dir;
    RecordingView view;
    // Declared last because it is built from dir and its callbacks use dir and view; members are
    // destroyed in reverse order, so the watch goes first.
    FSEvents watch {dir.path()};
    ToldShow()
    {
        // Supplies the folder, the long side and the quality setting directly, so these tests do
        // not depend on the values in Items.
        watch.setShowState([this] { return FSEvents::ShowState {dir.path(), 300, 75}; });
        watch.setView([this]() -> FolderUpdateView* { return &view; });
    }
    void tell(const QStringList& batch)
    {
        // Tells the batch one path at a time, each with its index and the size of the whole batch:
        // twelve names give indexes 0 to 11, a size of 12 and event numbers 1 to 12.
        for (int i = 0; i < batch.size(); ++i) watch.Event_Callback(i, int(batch.size()), dir.filePath(batch[i]), 0, quint64(i + 1));
    }
    // Relies on updating() being true once the last path of a batch was told; if it turned true
    // later, this would return before any work was done.
    bool settled() { return fixtures::waitUntil([&] { return !watch.updating(); }, kGenerous); }
};

TEST(FolderUpdate, ABatchOfChangedPathsRunsOnePass)
{
    ToldShow show;
    QStringList batch;
    for (int i = 0; i < 12; ++i) {
        // The number is padded to two digits so that name order matches number order: "card 02"
        // comes before "card 10".
        const QString name = QString("card %1.jpg").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(fixtures::writeFile(show.dir.filePath(name), photo(64, 48)));
        batch << name;
    }
    show.tell(batch);
    ASSERT_TRUE(show.settled());
    EXPECT_EQ(show.view.calls.count("busy"), 1);
    EXPECT_EQ(show.view.calls.count("rescan"), 1);
    EXPECT_EQ(show.view.arrivals.size(), 12);
    EXPECT_EQ(show.view.arrivals.first().first, "card 00.jpg");
    EXPECT_EQ(show.view.arrivals.last().first, "card 11.jpg");
}

TEST(FolderUpdate, ReportsToldDuringAnUpdateFoldIntoOneMorePass)
{
    // Three more reports come in at the first redraw of the first pass, while it runs.
    struct ReenteringView : RecordingView {
        std::function<void()> onFirstRedraw;
        void redrawBusyLabel() override
        {
            RecordingView::redrawBusyLabel();
            // exchange empties the member before the function runs, so the later redraws do not
            // tell the reports again.
            if (auto once = std::exchange(onFirstRedraw, nullptr)) once();
        }
    };
    QTemporaryDir dir;
    ReenteringView view;
    FSEvents watch(dir.path());
    watch.setShowState([&] { return FSEvents::ShowState {dir.path(), 300, 75}; });
    watch.setView([&]() -> FolderUpdateView* { return &view; });
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.jpg"), photo(64, 48)));
    view.onFirstRedraw = [&] {
        ASSERT_TRUE(fixtures::writeFile(dir.filePath("b.jpg"), photo(64, 48)));
        // Each call is a complete batch of one path, told while the first pass is running. The
        // three leave one further pass to do, and that pass finds b.jpg.
        for (int i = 0; i < 3; ++i) watch.Event_Callback(0, 1, dir.filePath("b.jpg"), 0, quint64(10 + i));
    };
    watch.Event_Callback(0, 1, dir.filePath("a.jpg"), 0, 1);
    // The wait has to span both passes, so updating() must not turn false between them.
    ASSERT_TRUE(fixtures::waitUntil([&] { return !watch.updating(); }, kGenerous));
    EXPECT_EQ(view.calls, (QStringList {"busy", "redraw", "arrival a.jpg", "rescan", "busy", "redraw", "arrival b.jpg", "rescan"}));
}

// Given to each watch that is started. Later waits are multiples of it, so that reports have time
// to arrive: 3 * 150 is 450 and 5 * 150 is 750.
constexpr int kLatency = 150;

// Arranged like ToldShow, but its reports come from real changes in the folder. The watch does
// nothing until a test calls Start().
struct WatchedShow {
    QTemporaryDir dir;
    RecordingView view;
    FSEvents watch {dir.path(), kLatency};
    WatchedShow()
    {
        watch.setShowState([this] { return FSEvents::ShowState {dir.path(), 400, 75}; });
        watch.setView([this]() -> FolderUpdateView* { return &view; });
    }
    int rescans() const { return int(view.calls.count("rescan")); }
};

TEST(FolderUpdate, APhotoCopiedIntoAWatchedFolderIsProxiedAndRecorded)
{
    WatchedShow show;
    ASSERT_TRUE(show.watch.Start());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(fixtures::writeFile(elsewhere.filePath("new photo.jpg"), photo()));
    ASSERT_TRUE(QFile::copy(elsewhere.filePath("new photo.jpg"), show.dir.filePath("new photo.jpg")));

    ASSERT_TRUE(fixtures::waitUntil([&] { return show.rescans() > 0; }, kGenerous));
    ASSERT_EQ(show.view.arrivals.size(), 1);
    EXPECT_EQ(show.view.arrivals[0].first, "new photo.jpg");
    const auto proxy = platform::decodeJpegFile(show.view.arrivals[0].second);
    ASSERT_TRUE(proxy) << proxy.error;
    // The long side goes from 640 to 400 and the short side follows: 480 * 400 / 640 = 300.
    EXPECT_EQ(proxy.picture.image().size(), QSize(400, 300));

    // Deleting the photo removes its proxy at the next report.
    ASSERT_TRUE(QFile::remove(show.dir.filePath("new photo.jpg")));
    const int before = show.rescans();
    ASSERT_TRUE(fixtures::waitUntil([&] { return show.rescans() > before; }, kGenerous));
    EXPECT_FALSE(QFileInfo::exists(show.dir.filePath("proxy/new photo.jpg")));
}

TEST(FolderUpdate, APhotoCopiedInSlowlyGetsOneWholeProxy)
{
    WatchedShow show;
    ASSERT_TRUE(show.watch.Start());
    const QByteArray bytes = photo(1280, 960);
    const QString target = show.dir.filePath("slow.jpg");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const int pieces = 6;
    // Rounded up so that six pieces cover everything: 1000 bytes would give five pieces of 167 and
    // a last one of 165, as mid() stops at the end.
    const qsizetype piece = bytes.size() / pieces + 1;
    for (int i = 0; i < pieces; ++i) {
        file.write(bytes.mid(i * piece, piece));
        // Without the flush the bytes could stay in QFile's buffer, and the file on disk would not
        // grow piece by piece.
        file.flush();
        // Reports run meanwhile (the creation is reported): none may leave a proxy of a part.
        fixtures::pumpEvents(400);
        EXPECT_FALSE(QFileInfo::exists(show.dir.filePath("proxy/slow.jpg"))) << "after piece " << i;
    }
    EXPECT_TRUE(fixtures::waitUntil([&] { return show.rescans() >= 1; }, kGenerous)) << "the creation was reported while the copy ran";
    file.close();

    ASSERT_TRUE(fixtures::waitUntil([&] { return !show.view.arrivals.isEmpty(); }, kGenerous));
    // Runs on past the first arrival, so that a second one for the same photo would be noticed.
    fixtures::pumpEvents(3 * kLatency);
    ASSERT_EQ(show.view.arrivals.size(), 1);
    const auto proxy = platform::decodeJpegFile(show.dir.filePath("proxy/slow.jpg"));
    ASSERT_TRUE(proxy) << proxy.error;
    EXPECT_EQ(proxy.picture.image().size(), QSize(400, 300));
    // In a 400 by 300 proxy this point is the centre of the bottom right quarter, part of the
    // lower half that an unfinished copy would lack.
    EXPECT_TRUE(fixtures::near(fixtures::sample(proxy.picture.image(), 300, 225), Qt::white));
    QStringList proxies;
    for (const QFileInfo& e : folderListing(show.dir.filePath("proxy"))) proxies << e.fileName();
    // Comparing the whole listing also catches a second file left beside the proxy.
    EXPECT_EQ(proxies, QStringList {"slow.jpg"});
}

TEST(FolderUpdate, AProxyFolderThatIsALinkIsWrittenThroughButNothingInItIsDeleted)
{
    // "proxy" leads to a folder of the user's own photos, none of them named like a photo of the show.
    QTemporaryDir mine;
    const QStringList own = {"beach.jpg", "family.JPG", "garden.jpg", "wedding.jpg"};
    for (const QString& name : own) ASSERT_TRUE(fixtures::writeFile(mine.filePath(name), photo(64, 48)));
    WatchedShow show;
    const QString link = show.dir.filePath("proxy");
    ASSERT_TRUE(QFile::link(mine.path(), link));
    // Started before any proxy work, so lines from ProxyStart and from the watch are counted
    // together.
    testsupport::LogCapture log;

    ASSERT_TRUE(fixtures::writeFile(show.dir.filePath("chosen.jpg"), photo()));
    // Builds the proxy of chosen.jpg before the watch starts, so the folder behind the link
    // already holds a proxy when the first report comes.
    ProxyThread(400, 75, false).ProxyStart(show.dir.path());
    ASSERT_TRUE(show.watch.Start());
    for (const QString& name : {"arrival 1.jpg", "arrival 2.jpg"}) {
        const int before = int(show.view.arrivals.size());
        ASSERT_TRUE(fixtures::writeFile(show.dir.filePath(name), photo()));
        // Waiting for the arrival alone would not do: the pass must also end, so that its clean-up
        // has had its chance to delete something.
        ASSERT_TRUE(fixtures::waitUntil([&] { return show.view.arrivals.size() > before && !show.watch.updating(); }, kGenerous));
        fixtures::pumpEvents(3 * kLatency);   // the report of the report's own writes, and its clean-up
    }

    QStringList inMine;
    for (const QFileInfo& e : folderListing(mine.path())) inMine << e.fileName();
    EXPECT_EQ(inMine, (QStringList {"arrival 1.jpg", "arrival 2.jpg", "beach.jpg", "chosen.jpg", "family.JPG", "garden.jpg",
                                    "wedding.jpg"}))
        << "proxies written through the link, and none of the user's photos deleted";
    // The link itself must survive and not be replaced by a real folder of the same name.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(log.count({link, "link"}), 1) << qPrintable(log.lines().join("\n")) << "\none line for the link, not one per report";
}

TEST(FolderUpdate, NoShowWindowMeansNoWork)
{
    QTemporaryDir dir;
    FSEvents watch(dir.path(), kLatency);
    // A null view is how the watch learns that there is no show window.
    watch.setView([]() -> FolderUpdateView* { return nullptr; });
    ASSERT_TRUE(watch.Start());
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("a.jpg"), photo()));
    // Nothing is expected to happen, so there is no condition to wait for; the test lets time pass
    // for a report and then looks.
    fixtures::pumpEvents(5 * kLatency);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("proxy")));
}

TEST(FolderUpdate, EachShowReadsItsOwnGlobalsAtTheReport)
{
    // Items is shared by the whole test program, so it is reset here and again at the end to keep
    // values from passing between tests.
    Items::Reset();
    Items::WatchDirectory = platform::FolderItem("/tmp/show-one");
    Items::WatchDirectory1 = platform::FolderItem("/tmp/show-two");
    Items::MaxThumbSize1 = 1400;
    Items::CompressionSet1 = 10;
    Items::MaxThumbSize2 = 800;
    Items::CompressionSet2 = 300;
    Items::FullQuality2 = true;

    // Both watches are given a folder other than those set above, which shows that showState()
    // takes its folder from Items and not from the constructor.
    FSEvents one("/tmp");
    FSEvents1 two("/tmp");
    EXPECT_EQ(one.showState().watchedFolder, "/tmp/show-one");
    EXPECT_EQ(one.showState().longSide, 1400);
    EXPECT_EQ(two.showState().watchedFolder, "/tmp/show-two");
    EXPECT_EQ(two.showState().qualitySetting, 300);
    Items::MaxThumbSize2 = 900;   // read at each report, not when the watch was made
    EXPECT_EQ(two.showState().longSide, 900);

    const struct {
        const char* name;
        // The expected values are the long side, the quality used and the full size flag. The
        // quality setting 10 comes out as 75 and 300 as 100, although showState() passes on the
        // raw 300. FullQuality2 is on, yet only ProxyThread takes it up; ThumbUpdate1 stays at
        // false.
        ProxySettings got, expected;
    } cases[] = {
        {"ThumbUpdate", ThumbUpdate().settings(), {1400, 75, false}},
        {"ThumbUpdate1", ThumbUpdate1().settings(), {900, 100, false}},
        {"ProxyThread show 1", ProxyThread(1).settings(), {1400, 75, false}},
        {"ProxyThread show 2 at full quality", ProxyThread(2).settings(), {900, 100, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.longSide, c.expected.longSide) << c.name;
        EXPECT_EQ(c.got.quality, c.expected.quality) << c.name;
        EXPECT_EQ(c.got.fullSize, c.expected.fullSize) << c.name;
    }
    Items::Reset();
}

}
