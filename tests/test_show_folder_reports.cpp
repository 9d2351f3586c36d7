// Folder reports reaching a running show through the real operator window: what they make on disk,
// what the operator sees while they run, and the show's cadence while photos pour in.
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <tuple>
#include <sys/stat.h>

#include "editor/SettingsRow.h"
#include "intake/FSEvents.h"
#include "intake/ConversionService.h"
#include "intake/PhotoFiles.h"
#include "intake/ProxyWindow.h"
#include "intake/SelectFolderWindow.h"
#include "intake/ThumbUpdate.h"
#include "operator/CommandWindow.h"
#include "platform/Application.h"
#include "platform/BevelButton.h"
#include "platform/Database.h"
#include "platform/FolderChooser.h"
#include "platform/Jpeg.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/Menu.h"
#include "show/SlideShowWindow.h"
#include "support/ConversionGate.h"
#include "support/FeaturedArrivals.h"
#include "support/JpegFixtures.h"
#include "support/LogCapture.h"
#include "support/OperatorWindow.h"
#include "support/SlideTicks.h"
#include "support/Wait.h"

using platform::FolderItem;

namespace {

// Counts the paints of a widget and what the proxy folder held at each.
class PaintRecorder : public QObject {
public:
    PaintRecorder(QWidget* widget, QString proxyFolder) : proxyFolder_(std::move(proxyFolder)) { widget->installEventFilter(this); }
    std::vector<int> proxiesAtPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) proxiesAtPaint.push_back(int(intake::photosIn(proxyFolder_).size()));
        return false;
    }

private:
    QString proxyFolder_;
};

class LiveShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        for (bool featured : {false, true}) {
            SettingsRow row;
            row.SettingsName = featured ? "Featured" : "One up";
            row.Columns = 1;
            row.Rows = 1;
            row.Shrink = 10;
            row.TextAlign = "Center";
            row.FeaturePhoto = featured;
            ASSERT_TRUE(insertSettingsRow(*db, row));
        }
        ASSERT_TRUE(db->Commit());
        PrefsModule::PelSettingsDB = db;
        Items::Reset();
        Items::MaxThumbSize1 = 400;
        Items::CompressionSet1 = 75;
        platform::MessageBoxScript::clear();
    }

    void TearDown() override
    {
        testsupport::closeShowsAndOperator();
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    QString source() const { return dir.filePath(sourceName); }

    void addPhoto(const QString& folder, int i)
    {
        static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        ASSERT_TRUE(fixtures::writeFile(folder + QString("/%1.jpg").arg(i, 2, 10, QChar('0')),
                                        fixtures::makeJpeg(fixtures::flat(300, 200, colours[i % 4]))));
    }

    // What a folder choice leaves behind: photos with their proxies, the show reading the proxies
    // and watching the source folder; then the show is started from the panel.
    class SlideShowWindow& startedShow(const std::string& set, const std::string& interval = "3", int photos = 2)
    {
        QDir().mkpath(source());
        for (int i = 1; i <= photos; ++i) addPhoto(source(), i);
        intake::ThumbUpdate(400, 75).ProxyStart(source());
        window = &testsupport::freshCommandWindow();
        window->sourceOf(1) = FolderItem(intake::proxyFolderOf(source()).toStdString());
        Items::WatchDirectory = FolderItem(source().toStdString());
        window->DirectoryNameText->setText(sourceName.toStdString());
        window->SlideSpeedText->setText(interval);
        window->SettingsPop->setCurrentIndex(window->SettingsPop->FindRow(set));
        window->MonitorPop->setCurrentIndex(window->MonitorPop->FindRow("Monitor 2"));
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        class SlideShowWindow* show = SlideShowWindowIfOpen(1);
        EXPECT_NE(show, nullptr);
        EXPECT_EQ(window->StartSlideshowBtn->Caption(), "Stop");
        return *show;
    }

    // A report as the watch gives it, told at once; its update runs beside the event loop.
    static void tell(class SlideShowWindow& show, const QString& path)
    {
        static quint64 event = 1000;
        show.fs->Event_Callback(0, 1, path, 0, event++);
    }
    // The same, and its update awaited.
    static void report(class SlideShowWindow& show, const QString& path)
    {
        tell(show, path);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !show.fs->updating(); }, 20000));
    }

    QTemporaryDir dir;
    QString sourceName = "Wedding";
    class CommandWindow* window = nullptr;
};

}

TEST_F(LiveShowTest, AWatchedFolderRenamedOrDeletedUnderARunningShowIsNotMadeAgain)
{
    struct Case { const char* what; bool rename; };
    for (const Case& c : {Case{"renamed", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.what);
        sourceName = QString("Wedding %1").arg(c.what);
        class SlideShowWindow& show = startedShow("One up");
        ASSERT_EQ(show.files.size(), 3u);
        const QString moved = source() + " 2024";
        if (c.rename) ASSERT_TRUE(QDir().rename(source(), moved));
        else ASSERT_TRUE(QDir(source()).removeRecursively());

        // The watch reports the change itself; its update finds the folder gone.
        ASSERT_TRUE(testsupport::waitUntil([&] { return show.files.empty(); }, 20000)) << "the report's rescan";
        EXPECT_FALSE(QFileInfo::exists(source()));
        if (c.rename) {
            // The moved folder is no longer the show's: a report naming a photo there (as a watch
            // of the old folder would send) changes nothing in it.
            addPhoto(moved, 7);
            report(show, moved + "/07.jpg");
            EXPECT_EQ(intake::photosIn(moved + "/proxy").size(), qsizetype(2)) << "the proxies moved with their folder, untouched";
        } else {
            report(show, source());
        }
        EXPECT_FALSE(QFileInfo::exists(source())) << "no ghost folder at the old path";

        // The show goes on with nothing to show, and can be stopped.
        show.Timer1_Action();
        EXPECT_FALSE(show.HoldingImagePic.isNull());
        EXPECT_EQ(show.buf.image(), show.HoldingImagePic.image()) << "the holding picture";
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
        EXPECT_EQ(window->StartSlideshowBtn->Caption(), "Start");
        testsupport::runEventsFor(1);
        EXPECT_FALSE(QFileInfo::exists(source()));
        EXPECT_TRUE(platform::MessageBoxScript::shownTexts().empty());
    }
}

// A watched folder deleted while a pass converts its new photos and while the show still lists
// their proxies: one line says it is gone, not one line for each photo the pass or the show meets.
TEST_F(LiveShowTest, AWatchedFolderDeletedUnderARunningShowIsOneLineInTheLog)
{
    class SlideShowWindow& show = startedShow("One up", "3", 6);
    for (int i = 7; i <= 16; ++i) addPhoto(source(), i);
    testsupport::LogCapture log;
    {
        ConversionGate gate(source());
        tell(show, source() + "/07.jpg");
        ASSERT_TRUE(gate.waitForArrivals(1));
        ASSERT_TRUE(QDir(source()).removeRecursively());
        // The show steps on before the watch tells: every proxy it lists is gone.
        show.Timer1_Action();
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return show.files.empty() && !show.fs->updating(); }, 20000)) << "the report's rescan";
    testsupport::runEventsFor(1500);   // a report that might still come of the pass's own end
    EXPECT_EQ(log.count({source()}), 1) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.count({source(), "is gone"}), 1);
}

TEST_F(LiveShowTest, UpdatingFilesIsOnScreenBeforeTheFirstProxyAndRedrawnAfterEach)
{
    class SlideShowWindow& show = startedShow("One up");
    show.fs->Stop();   // only the report below
    testsupport::holdSlideTicks();   // and only the tick the test takes
    testsupport::runEventsFor(1);
    ASSERT_TRUE(window->FileUpdateText->isHidden());
    for (int i = 3; i <= 5; ++i) addPhoto(source(), i);

    PaintRecorder label(window->FileUpdateText, intake::proxyFolderOf(source()));
    report(show, source() + "/03.jpg");
    ASSERT_FALSE(label.proxiesAtPaint.empty()) << "the label was never painted during the update";
    EXPECT_EQ(label.proxiesAtPaint.front(), 2) << "painted before the first new proxy existed";
    EXPECT_GE(label.proxiesAtPaint.size(), 1u + 3u) << "painted once before and again after each of the three proxies";
    EXPECT_EQ(intake::photosIn(intake::proxyFolderOf(source())).size(), qsizetype(5));
    EXPECT_FALSE(window->FileUpdateText->isHidden()) << "it stays up until the next slide tick";
    show.Timer1_Action();
    EXPECT_TRUE(window->FileUpdateText->isHidden());
}

TEST_F(LiveShowTest, PhotosArrivingFasterThanTheIntervalDoNotHoldTheShowStill)
{
    class SlideShowWindow& show = startedShow("Featured", "1");
    ASSERT_EQ(show.Timer1->Period(), 1000);
    show.fs->Stop();   // the reports come from the loop below, one every 300 ms
    FeaturedArrivals arrivals(show);

    // However long a proxy takes, the show goes on ticking, and each tick that finds an arrival
    // with its proxy waiting features it.
    int arrived = 0;
    for (int i = 10; i < 50 && arrivals.ticksWithArrivals() < 3; ++i) {
        addPhoto(source(), i);
        report(show, source() + QString("/%1.jpg").arg(i));
        ++arrived;
        testsupport::runEventsFor(300);
    }
    EXPECT_GE(arrivals.ticksWithArrivals(), 3) << "after " << arrived << " reports and " << arrivals.ticks().size() << " ticks";
    for (const FeaturedArrivals::Tick& tick : arrivals.ticks())
        if (tick.waiting > 0) EXPECT_EQ(tick.taken.size(), 1) << "a waiting arrival was featured";

    // A paused show is still played by a report's rescan.
    QTest::mouseClick(window->Playbtn, Qt::LeftButton, {}, window->Playbtn->rect().center());
    ASSERT_EQ(show.Timer1->Mode(), 0);
    report(show, source());
    EXPECT_EQ(show.Timer1->Mode(), 2);
}

namespace {

// Calls `then` when the first build's progress window is shown.
class OnProgressWindow : public QObject {
public:
    explicit OnProgressWindow(std::function<void()> then) : then_(std::move(then)) { qApp->installEventFilter(this); }
    ~OnProgressWindow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && dynamic_cast<class intake::ProxyWindow*>(object) && then_) std::exchange(then_, nullptr)();
        return false;
    }

private:
    std::function<void()> then_;
};

QStringList namesOf(const platform::OrderedDict<std::string, std::string>& arrivals)
{
    QStringList names;
    for (int i = 0; i < arrivals.Count(); ++i) names << QString::fromStdString(arrivals.Key(i));
    return names;
}

}

TEST_F(LiveShowTest, TheShowStepsAndFadesWhileAReportsProxiesAreMade)
{
    class SlideShowWindow& show = startedShow("One up");
    show.fs->Stop();   // only the reports below
    show.Timer1->setPeriod(40);
    int ticks = 0, frames = 0;
    const std::function<void()> tick = show.Timer1->Action, frame = show.TransitionTImer->Action;
    show.Timer1->Action = [&] {
        ++ticks;
        tick();
    };
    show.TransitionTImer->Action = [&] {
        ++frames;
        frame();
    };
    for (int i = 3; i <= 6; ++i) addPhoto(source(), i);

    // The conversions of the pass are held until the show has stepped and faded a few times.
    ConversionGate gate(source());
    tell(show, source() + "/03.jpg");
    ASSERT_TRUE(gate.waitForArrivals(1));
    const int ticksBefore = ticks, framesBefore = frames;
    ASSERT_TRUE(testsupport::waitUntil([&] { return ticks >= ticksBefore + 3 && frames >= framesBefore + 11; }, 20000))
        << "the slide timer and the fade run while photos convert";
    EXPECT_TRUE(show.fs->updating());
    EXPECT_EQ(show.NewArrival.Count(), 0) << "03.jpg, first in the listing, is not done yet";
    EXPECT_FALSE(window->FileUpdateText->isHidden()) << "\"Updating Files\" stays up through the pass, ticks or not";

    // A report in the middle of the pass folds into one more pass after it.
    addPhoto(source(), 7);
    for (int i = 0; i < 3; ++i) tell(show, source() + "/07.jpg");
    gate.open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !show.fs->updating(); }, 20000));
    EXPECT_EQ(namesOf(show.NewArrival), (QStringList {"03.jpg", "04.jpg", "05.jpg", "06.jpg", "07.jpg"}));
    EXPECT_EQ(show.files.size(), 7u) << "rescanned after the last pass";
    show.Timer1_Action();
    EXPECT_TRUE(window->FileUpdateText->isHidden()) << "the first tick after the pass takes it down";
    show.Timer1->Action = tick;
    show.TransitionTImer->Action = frame;
}

TEST_F(LiveShowTest, StopCloseOrANewFolderInTheMiddleOfAPassLeaveNothingHalfDone)
{
    platform::SelectFolderScript::enable(true);
    struct Case {
        const char* what;
        std::function<void(class SlideShowWindow&, ConversionGate&)> act;
        bool windowStays;
    };
    const Case cases[] = {
        {"Stop", [this](class SlideShowWindow&, ConversionGate&) {
             QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
         }, false},
        {"the show window closing", [](class SlideShowWindow& show, ConversionGate&) { show.Close(); }, false},
        {"a new folder", [this](class SlideShowWindow&, ConversionGate& gate) {
             const QString other = dir.filePath("Other");
             QDir().mkpath(other);
             addPhoto(other, 1);
             window->PushButton1->Push();
             platform::SelectFolderScript::queue(other.toStdString());
             ASSERT_NE(intake::SelectFolderWindowIfOpen(), nullptr);
             // The first build waits for workers, which the old folder's conversions hold until
             // they are let go; its progress window comes up after the watch has moved.
             OnProgressWindow opened([&] { gate.open(); });
             intake::SelectFolderWindowIfOpen()->NextBtn->Push();
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sourceName = QString("Wedding, %1").arg(c.what);
        QPointer<class SlideShowWindow> show(&startedShow("One up"));
        show->fs->Stop();
        for (int i = 3; i <= 12; ++i) addPhoto(source(), i);
        const QString proxies = intake::proxyFolderOf(source());

        ConversionGate gate(source());
        tell(*show, source() + "/03.jpg");
        // Every worker holds a conversion; the others wait in the queue.
        const int started = std::min(10, intake::ConversionService::shared().threads());
        ASSERT_TRUE(gate.waitForArrivals(started));
        c.act(*show, gate);
        gate.open();
        // What was under way finishes on its workers; what was queued never starts.
        ASSERT_TRUE(testsupport::waitUntil([&] { return intake::photosIn(proxies).size() == 2 + started; }, 20000));
        testsupport::runEventsFor(50);
        EXPECT_EQ(gate.arrivals(), started);
        EXPECT_EQ(intake::photosIn(proxies).size(), 2 + started);
        EXPECT_EQ(QDir(proxies).entryList(QDir::Hidden | QDir::Files).size(), 2 + started) << "no temporary file left";
        for (const QString& proxy : intake::photosIn(proxies)) EXPECT_TRUE(platform::decodeJpegFile(proxy)) << proxy.toStdString();
        EXPECT_EQ(!show.isNull(), c.windowStays);
        EXPECT_EQ(SlideShowWindowIfOpen(1) != nullptr, c.windowStays) << "no window opened by a late proxy";
        QStringList left;
        for (int i = 3 + started; i <= 12; ++i) left << QString("%1.jpg").arg(i, 2, 10, QChar('0'));
        if (c.windowStays) {
            EXPECT_EQ(show->NewArrival.Count(), 0) << "nothing of the folder left behind reaches the show";
            EXPECT_TRUE(QFileInfo::exists(dir.filePath("Other/proxy/01.jpg"))) << "the new folder's first build ran";
            QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
            testsupport::runEventsFor(1);
            left.clear();   // the show now watches the new folder, whose first build is complete
        }

        // Started again, with no photo arriving, the show finishes what was left in its folder.
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        class SlideShowWindow* again = SlideShowWindowIfOpen(1);
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !again->fs->updating(); }, 20000));
        const QString watched = QString::fromStdString(Items::WatchDirectory.AbsolutePath());
        EXPECT_EQ(intake::photosIn(intake::proxyFolderOf(watched)).size(), intake::photosIn(watched).size());
        EXPECT_EQ(intake::photosIn(proxies).size(), c.windowStays ? 2 + started : 12);
        EXPECT_EQ(namesOf(again->NewArrival), left) << "what the start converted joins the show as new arrivals";
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        testsupport::runEventsFor(1);
    }
    platform::SelectFolderScript::clear();
    platform::SelectFolderScript::enable(false);
}

TEST_F(LiveShowTest, PhotosThatArrivedWhileTheShowWasStoppedJoinItWhenItStarts)
{
    struct Case {
        const char* how;
        std::function<void(class CommandWindow&)> start;
    };
    const Case cases[] = {
        {"its Start button", [](class CommandWindow& w) {
             QTest::mouseClick(w.StartSlideshowBtn, Qt::LeftButton, {}, w.StartSlideshowBtn->rect().center());
         }},
        {"Return", [](class CommandWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        sourceName = QString("Wedding, started by %1").arg(c.how);
        startedShow("Featured");
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        ASSERT_EQ(SlideShowWindowIfOpen(1), nullptr);
        for (int i = 3; i <= 6; ++i) addPhoto(source(), i);

        // The start's pass runs beside the event loop: its conversions are held while the show runs.
        ConversionGate gate(source());
        c.start(*window);
        class SlideShowWindow* show = SlideShowWindowIfOpen(1);
        ASSERT_NE(show, nullptr);
        // The show goes on while the pass runs: a slow pass may see arrivals featured already.
        FeaturedArrivals arrivals(*show);
        ASSERT_EQ(window->StartSlideshowBtn->Caption(), "Stop");
        EXPECT_TRUE(show->fs->updating()) << "a pass at once, without a report";
        ASSERT_TRUE(gate.waitForArrivals(1));
        EXPECT_FALSE(window->FileUpdateText->isHidden()) << "\"Updating Files\", as for a report";
        EXPECT_EQ(show->files.size(), 1u + 2u) << "the show started on its empty entry and the proxies there were";

        // A photo reported in the middle folds into one more pass after it.
        addPhoto(source(), 7);
        tell(*show, source() + "/07.jpg");
        gate.open();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !show->fs->updating(); }, 20000));
        EXPECT_EQ(arrivals.joined(), (QStringList {"03.jpg", "04.jpg", "05.jpg", "06.jpg", "07.jpg"}));
        EXPECT_EQ(show->files.size(), 7u) << "rescanned";
        EXPECT_EQ(gate.arrivals(), 5) << "each photo converted once";
        QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
        testsupport::runEventsFor(1);
    }
}

// A power failure cut proxies short while the show was stopped (or while it ran): Start, and the
// next report, make them again; a whole proxy is left as it is.
TEST_F(LiveShowTest, ProxiesCutShortAreMadeAgainAtStartAndAtTheNextReport)
{
    startedShow("One up", "3", 5);
    QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
    ASSERT_EQ(SlideShowWindowIfOpen(1), nullptr);
    const QString proxies = intake::proxyFolderOf(source());
    auto proxy = [&](const char* name) { return QDir(proxies).filePath(name); };
    auto cut = [&](const char* name, qint64 size) { ASSERT_TRUE(QFile::resize(proxy(name), size)); };
    // What tells a file rewritten or replaced from one left alone.
    auto stamp = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(proxy(name)).constData(), &st), 0);
        return std::make_tuple(st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, fixtures::readFile(proxy(name)));
    };
    const auto whole = stamp("03.jpg");
    cut("01.jpg", 0);
    cut("02.jpg", QFileInfo(proxy("02.jpg")).size() / 2);

    QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !show->fs->updating(); }, 20000));
    for (const char* name : {"01.jpg", "02.jpg"}) EXPECT_TRUE(platform::decodeJpegFile(proxy(name))) << name;
    EXPECT_EQ(namesOf(show->NewArrival), (QStringList {"01.jpg", "02.jpg"})) << "they join the show as new arrivals";

    // Cut while the show runs: the next report makes it again.
    cut("04.jpg", 3);
    report(*show, source() + "/05.jpg");
    EXPECT_TRUE(platform::decodeJpegFile(proxy("04.jpg")));
    EXPECT_EQ(namesOf(show->NewArrival), (QStringList {"01.jpg", "02.jpg", "04.jpg"}));

    EXPECT_EQ(stamp("03.jpg"), whole) << "the whole proxy is the same file, unchanged";
    QTest::mouseClick(window->StartSlideshowBtn, Qt::LeftButton, {}, window->StartSlideshowBtn->rect().center());
    testsupport::runEventsFor(1);
}

namespace {

// A click or a key as the window system gives it, so that a window blocked by a modal one never
// gets it.
void systemClick(QWidget* widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), widget->rect().center()));
}

void systemKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

}

TEST_F(LiveShowTest, AFirstBuildLetsTheOtherShowStepWhileTheOperatorsInputWaitsForIt)
{
    platform::SelectFolderScript::enable(true);
    // Every window with the program's menu and its shortcuts.
    struct ProgramMenu {
        ProgramMenu() { platform::Application::instance()->setMenuBar(&Menu()); }
        ~ProgramMenu() { platform::Application::instance()->setMenuBar(nullptr); }
    } menu;
    // Show 1 runs and gets a new folder; show 2 runs beside it on the other monitor.
    class SlideShowWindow& first = startedShow("One up");
    first.fs->Stop();   // only the report below
    const QString second = dir.filePath("Second");
    QDir().mkpath(second);
    for (int i = 1; i <= 3; ++i) addPhoto(second, i);
    intake::ThumbUpdate1(400, 75).ProxyStart(second);
    window->sourceOf(2) = FolderItem(intake::proxyFolderOf(second).toStdString());
    Items::WatchDirectory1 = FolderItem(second.toStdString());
    window->DirectoryNameText1->setText("Second");
    window->SettingsPop2->setCurrentIndex(window->SettingsPop2->FindRow("One up"));
    window->MonitorPop1->setCurrentIndex(window->MonitorPop1->FindRow("Monitor 1"));
    QTest::mouseClick(window->StartSlideshowBtn1, Qt::LeftButton, {}, window->StartSlideshowBtn1->rect().center());
    QPointer<class SlideShowWindow> other(SlideShowWindowIfOpen(2));
    ASSERT_FALSE(other.isNull());
    other->Timer1->setPeriod(40);
    const QString chosen = dir.filePath("Evening");
    QDir().mkpath(chosen);
    for (int i = 1; i <= 4; ++i) addPhoto(chosen, i);

    // The build's conversions are held until show 2 has stepped and faded a few times; the
    // operator clicks and types meanwhile.
    ConversionGate gate(chosen);
    int frames = 0, ticksInBuild = 0;
    bool tried = false, progressStayed = false, reportWaited = false;
    const std::function<void()> tick = other->Timer1->Action, frame = other->TransitionTImer->Action;
    other->Timer1->Action = [&] {
        if (intake::ProxyWindowIfOpen() && gate.arrivals() > 0) ++ticksInBuild;
        tick();
        if (tried || !intake::ProxyWindowIfOpen()) return;
        tried = true;
        systemClick(window->StartSlideshowBtn1);   // would stop show 2
        systemClick(window->PushButton3);          // would open the sheet again for show 2
        systemKey(window, Qt::Key_Return);
        systemKey(intake::ProxyWindowIfOpen(), Qt::Key_Q, Qt::ControlModifier);
        intake::ProxyWindowIfOpen()->windowHandle()->close();
        progressStayed = intake::ProxyWindowIfOpen() != nullptr;
        // Reports wait for the build's end: one of the folder under it, and one of show 2's.
        addPhoto(chosen, 5);
        tell(first, chosen + "/05.jpg");
        addPhoto(second, 4);
        tell(*other, second + "/04.jpg");
        reportWaited = !first.fs->updating() && !other->fs->updating();
    };
    other->TransitionTImer->Action = [&] {
        ++frames;
        frame();
        if (ticksInBuild >= 3 && frames >= 11) gate.open();
    };
    window->PushButton1->Push();
    platform::SelectFolderScript::queue(chosen.toStdString());
    intake::SelectFolderWindowIfOpen()->NextBtn->Push();

    EXPECT_GE(ticksInBuild, 3) << "show 2 stepped while the build was held";
    EXPECT_TRUE(tried);
    EXPECT_TRUE(progressStayed) << "only the build closes its progress window";
    EXPECT_TRUE(reportWaited);
    EXPECT_EQ(window->StartSlideshowBtn1->Caption(), "Stop");
    EXPECT_FALSE(other.isNull()) << "show 2 runs on";
    EXPECT_EQ(intake::SelectFolderWindowIfOpen(), nullptr) << "no sheet opened again";
    EXPECT_EQ(window->Title(), "Slideshow Controls");
    EXPECT_EQ(::CommandWindowIfOpen(), window) << "no quit";
    EXPECT_TRUE(platform::MessageBoxScript::shownTexts().empty());

    // The held report runs once the build is done: only what arrived meanwhile is new.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first.fs->updating(); }, 20000));
    EXPECT_EQ(namesOf(first.NewArrival), QStringList {"05.jpg"});
    EXPECT_EQ(intake::photosIn(intake::proxyFolderOf(chosen)).size(), 5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return other && !other->fs->updating(); }, 20000));
    EXPECT_EQ(namesOf(other->NewArrival), QStringList {"04.jpg"});
    if (other) {
        other->Timer1->Action = tick;
        other->TransitionTImer->Action = frame;
    }
    platform::SelectFolderScript::clear();
    platform::SelectFolderScript::enable(false);
}
