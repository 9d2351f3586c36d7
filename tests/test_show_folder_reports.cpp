// Folder reports reaching a running show through the real operator window: what they make on disk,
// what the operator sees while they hold the main thread, and the show's cadence while photos pour in.
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/SettingsRow.h"
#include "intake/FSEvents.h"
#include "intake/PhotoFiles.h"
#include "intake/ThumbUpdate.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Database.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/OperatorWindow.h"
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

    // A report as the watch gives it, told at once, and its update awaited.
    static void report(class SlideShowWindow& show, const QString& path)
    {
        static quint64 event = 1000;
        show.fs->Event_Callback(0, 1, path, 0, event++);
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
            // The watch follows the folder to its new name; photos arriving there are reported too.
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

TEST_F(LiveShowTest, UpdatingFilesIsOnScreenBeforeTheFirstProxyAndRedrawnAfterEach)
{
    class SlideShowWindow& show = startedShow("One up");
    show.fs->Stop();   // only the report below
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
    int ticks = 0;
    const std::function<void()> tick = show.Timer1->Action;
    show.Timer1->Action = [&] {
        ++ticks;
        tick();
    };

    int arrived = 0;
    for (int i = 10; i < 50 && ticks < 3; ++i) {
        addPhoto(source(), i);
        report(show, source() + QString("/%1.jpg").arg(i));
        ++arrived;
        testsupport::runEventsFor(300);
    }
    EXPECT_GE(ticks, 3) << "after " << arrived << " reports";
    EXPECT_LE(show.NewArrival.Count(), arrived - 3) << "waiting arrivals were featured";

    // A paused show is still played by a report's rescan.
    QTest::mouseClick(window->Playbtn, Qt::LeftButton, {}, window->Playbtn->rect().center());
    ASSERT_EQ(show.Timer1->Mode(), 0);
    report(show, source());
    EXPECT_EQ(show.Timer1->Mode(), 2);
    show.Timer1->Action = tick;
}
