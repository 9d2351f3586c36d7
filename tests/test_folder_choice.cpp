/*
 * Drives the choice of a photo folder from the operator window through to the finished proxies. A
 * panel button opens the sheet, its Next button stores the sliders, asks for a folder and builds a
 * "proxy" folder of converted photos behind a modal progress window; then the show is pointed at
 * that folder and Start may be enabled. The folder chooser is scripted, so its answer has to be
 * queued before Next is pushed. Chosen folders, sizes and qualities live in static members of
 * Items and PrefsModule, separately for shows 1 and 2, so the fixture resets them around every
 * test.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "intake/FSEvents.h"
#include "intake/ProxyThread.h"
#include "intake/ProxyWindow.h"
#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindow.h"
#include "platform/CheckBox.h"
#include "platform/FolderChooser.h"
#include "platform/Jpeg.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/ProgressBar.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"
#include "support/FeaturedArrivals.h"
#include "support/FilePermissions.h"
#include "support/JpegFixtures.h"
#include "support/OperatorWindow.h"
#include "support/QtPrint.h"
#include "support/Wait.h"

using intake::ProxyWindowIfOpen;
using intake::SelectFolderWindowIfOpen;
using Sheet = class intake::SelectFolderWindow;

namespace {

// What the progress bar showed each time it was painted, and where its window stood then.
class ProgressPaints : public QObject {
public:
    struct Paint {
        int value;
        int maximum;
        QPoint windowAt;
        bool windowVisible;
    };
    std::vector<Paint> paints;

    // Installed on the application, the filter sees the events of every widget, so it can be set
    // up before the progress window exists.
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == "ProxyProgress")
            if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
                QWidget* window = bar->window();
                // Taken just before the bar paints itself, so it records the state the user is
                // about to see, including whether the window was already placed.
                paints.push_back({bar->value(), bar->maximum(), window->pos(), window->isVisible()});
            }
        // The event goes on to its widget; returning true would swallow it.
        return false;
    }

    std::vector<int> values() const
    {
        // Repaints of an unchanged value are folded together: paints of 0, 0, 1 give 0, 1. A bar
        // that ran backwards would still show, since only neighbours are compared.
        std::vector<int> v;
        for (const Paint& p : paints)
            if (v.empty() || v.back() != p.value) v.push_back(p.value);
        return v;
    }
};

QByteArray photo(int w, int h, QColor colour = QColor(40, 120, 200))
{
    return fixtures::makeJpeg(fixtures::flat(w, h, colour));
}

QSize proxySize(const QString& path)
{
    // A file that is missing or does not decode gives an invalid QSize, which matches none of the
    // expected sizes.
    const auto decoded = platform::decodeJpegFile(path);
    return decoded ? QSize(decoded.picture.width(), decoded.picture.height()) : QSize();
}

// A source folder of every kind of entry the walk meets.
struct MixedFolder {
    QTemporaryDir tmp;
    QString root;   // the chosen folder, named so its label can be checked
    MixedFolder()
    {
        root = tmp.path() + "/Holiday Photos";
        // Creates the chosen folder along with its sub-folder.
        QDir().mkpath(root + "/sub");
        const QByteArray whole = photo(400, 300);
        put("a.jpg", photo(640, 480));
        put("B.JPG", fixtures::withExifOrientation(whole, 6));   // stored on its side
        put("c corrupt.jpg", whole.left(whole.size() / 2));
        put("d.jpg", photo(500, 500));
        put("notes.jpeg", photo(100, 100));
        put("x-D.JPG", photo(100, 100));
        put(".hidden.jpg", photo(100, 100));
        put("sub/inner.jpg", photo(100, 100));
    }
    void put(const QString& name, const QByteArray& bytes) const { EXPECT_TRUE(fixtures::writeFile(root + "/" + name, bytes)); }
    QString proxy(const QString& name) const { return root + "/proxy/" + name; }
    // Hidden entries are listed too, so a leftover temporary file would be noticed. Sorting
    // without regard to case puts B.JPG between a.jpg and d.jpg.
    QStringList proxies() const { return QDir(root + "/proxy").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase); }
    // Every entry of the folder once "proxy" exists: eight made above, plus "proxy".
    static constexpr int EntryCount = 9;
};

class FolderChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static members outlive a test, so values left by an earlier one have to go before the
        // window is made.
        Items::Reset();
        PrefsModule::FolderShow1 = {};
        PrefsModule::FolderShow2 = {};
        platform::SelectFolderScript::enable(true);
        platform::SelectFolderScript::clear();
        window_ = &testsupport::freshCommandWindow();
    }
    void TearDown() override
    {
        // A test may end with the sheet still open, as the cancelled one does, and it is closed
        // before the operator window that opened it.
        if (auto* sheet = SelectFolderWindowIfOpen()) sheet->Close();
        testsupport::closeCommandWindow();
        platform::SelectFolderScript::clear();
        PrefsModule::FolderShow1 = {};
        PrefsModule::FolderShow2 = {};
    }

    Sheet& openFor(int show)
    {
        (show == 1 ? window_->PushButton1 : window_->PushButton3)->Push();
        Sheet* sheet = SelectFolderWindowIfOpen();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // A settings set chosen in the panel's list (and a monitor, when given).
    void completePanel(int show, bool withMonitor)
    {
        ShowPanel& panel = window_->panel(show);
        panel.SettingsPop->AddRow("Evening");
        // The row just added is the last one, so this selects it whatever the list held before.
        panel.SettingsPop->setListIndex(panel.SettingsPop->RowCount() - 1);
        if (withMonitor) panel.MonitorPop->setListIndex(1);
    }

    class CommandWindow* window_ = nullptr;
};

}

TEST_F(FolderChoiceTest, NextBuildsTheProxiesOfTheChosenFolderAndPointsTheShowAtThem)
{
    // The size is the length of the longer side, and smaller photos are enlarged to it. At 300,
    // 640 x 480 gives 300 x 225; at 640, the 400 x 300 photo turned to 300 x 400 becomes 480 x
    // 640. Full quality ignores the size and keeps the photo's own measures, but still turns it
    // upright.
    const struct {
        int show;
        bool fullQuality;
        int size;
        int quality;
        QSize a, b, d;   // the proxies of a.jpg (640x480), B.JPG (400x300 turned) and d.jpg (500x500)
    } cases[] = {
        {1, false, 300, 60, {300, 225}, {225, 300}, {300, 300}},
        {2, false, 640, 90, {640, 480}, {480, 640}, {640, 640}},
        {1, true, 300, 60, {640, 480}, {300, 400}, {500, 500}},
        {2, true, 1920, 75, {640, 480}, {300, 400}, {500, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.show << (c.fullQuality ? " at full quality" : ""));
        Items::Reset();
        // Values that no case uses, so the checks at the end can tell whether the other show's
        // settings were touched.
        Items::MaxThumbSize1 = Items::MaxThumbSize2 = 1400;
        Items::CompressionSet1 = Items::CompressionSet2 = 100;
        PrefsModule::FolderShow1 = PrefsModule::FolderShow2 = {};
        window_ = &testsupport::freshCommandWindow();
        MixedFolder folder;
        completePanel(c.show, true);
        // A settings set and a monitor alone are not enough; the folder is still missing.
        ASSERT_FALSE(window_->panel(c.show).StartSlideshowBtn->isEnabled());

        Sheet& sheet = openFor(c.show);
        sheet.MaxThumbSlider->setValue(c.size);
        sheet.ThumbnailCompresionSlider->setValue(c.quality);
        if (c.fullQuality) sheet.CheckBox1->setValue(true);
        platform::SelectFolderScript::queue(folder.root.toStdString());
        ProgressPaints progress;
        // The build is finished when this returns, so the results can be checked without waiting.
        sheet.NextBtn->Push();

        // Photos only, under their own names, turned upright; nothing for the corrupt photo, the
        // ".jpeg", the "-d.jpg", the hidden photo or the sub-folder's photo.
        EXPECT_EQ(folder.proxies(), (QStringList {"a.jpg", "B.JPG", "d.jpg"}));
        EXPECT_EQ(proxySize(folder.proxy("a.jpg")), c.a);
        EXPECT_EQ(proxySize(folder.proxy("B.JPG")), c.b);
        EXPECT_EQ(proxySize(folder.proxy("d.jpg")), c.d);

        // One step per entry, each painted while the build ran, in a window centred on the main
        // screen (1920 x 1080) that is closed afterwards.
        std::vector<int> steps;
        // Ten values, 0 to 9: the empty bar and then one step for each entry, including those that
        // yield no proxy.
        for (int i = 0; i <= MixedFolder::EntryCount; ++i) steps.push_back(i);
        EXPECT_EQ(progress.values(), steps);
        ASSERT_FALSE(progress.paints.empty());
        for (const auto& p : progress.paints) {
            EXPECT_EQ(p.maximum, MixedFolder::EntryCount);
            EXPECT_TRUE(p.windowVisible);
            // Comes to 857, 502, as integer division drops the half pixel. A paint recorded
            // anywhere else would mean that the window was seen before it was moved.
            EXPECT_EQ(p.windowAt, QPoint((1920 - 205) / 2, (1080 - 76) / 2));
        }
        EXPECT_EQ(ProxyWindowIfOpen(), nullptr);

        // The show's state afterwards.
        const platform::FolderItem chosen(folder.root.toStdString());
        const platform::FolderItem& source = c.show == 1 ? PrefsModule::FolderShow1 : PrefsModule::FolderShow2;
        const platform::FolderItem& watched = c.show == 1 ? Items::WatchDirectory : Items::WatchDirectory1;
        EXPECT_EQ(source, chosen);
        EXPECT_EQ(watched, chosen);
        // The show plays the converted photos in "proxy", while the watch stays on the chosen
        // folder itself, where new photos arrive.
        EXPECT_EQ(window_->sourceOf(c.show), chosen.Child("proxy"));
        EXPECT_EQ(window_->panel(c.show).DirectoryNameText->Text(), "Holiday Photos");
        EXPECT_EQ(c.show == 1 ? Items::MaxThumbSize1 : Items::MaxThumbSize2, c.size);
        EXPECT_EQ(c.show == 1 ? Items::CompressionSet1 : Items::CompressionSet2, c.quality);
        EXPECT_EQ(c.show == 1 ? Items::FullQuality1 : Items::FullQuality2, c.fullQuality);
        EXPECT_TRUE(window_->panel(c.show).StartSlideshowBtn->isEnabled());
        EXPECT_TRUE(window_->panel(c.show).StartSlideshowBtn->Default());
        EXPECT_EQ(SelectFolderWindowIfOpen(), nullptr);
        EXPECT_EQ(window_->Title(), "Slideshow Controls");

        // The other show is untouched.
        const int other = 3 - c.show;
        EXPECT_TRUE((other == 1 ? PrefsModule::FolderShow1 : PrefsModule::FolderShow2).isNull());
        EXPECT_TRUE((other == 1 ? Items::WatchDirectory : Items::WatchDirectory1).isNull());
        EXPECT_TRUE(window_->sourceOf(other).isNull());
        EXPECT_EQ(window_->panel(other).DirectoryNameText->Text(), "Not Selected");
        EXPECT_EQ(other == 1 ? Items::MaxThumbSize1 : Items::MaxThumbSize2, 1400);
        EXPECT_EQ(other == 1 ? Items::CompressionSet1 : Items::CompressionSet2, 100);
        EXPECT_FALSE(window_->panel(other).StartSlideshowBtn->isEnabled());
        // No event loop runs between the rounds, so objects waiting for deleteLater are deleted
        // here before the next window is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FolderChoiceTest, ChooserCancelledStoresTheSlidersAndChangesNothingElse)
{
    Sheet& sheet = openFor(1);
    sheet.MaxThumbSlider->setValue(1000);
    sheet.ThumbnailCompresionSlider->setValue(33);
    // An empty optional stands for the user cancelling the chooser.
    platform::SelectFolderScript::queue(std::nullopt);
    sheet.NextBtn->Push();

    EXPECT_EQ(platform::SelectFolderScript::shownCount(), 1);
    // The sliders are kept although no folder was chosen, so opening the sheet again need not
    // start from the old values.
    EXPECT_EQ(Items::MaxThumbSize1, 1000);
    EXPECT_EQ(Items::CompressionSet1, 33);
    EXPECT_EQ(Items::MaxThumbSize2, 1400);
    // The sheet stays open after a cancel, so the user can try again or leave.
    EXPECT_EQ(SelectFolderWindowIfOpen(), &sheet);
    EXPECT_TRUE(sheet.Visible());
    EXPECT_EQ(window_->Title(), "Thumbnail Image Settings");
    EXPECT_TRUE(PrefsModule::FolderShow1.isNull());
    EXPECT_TRUE(Items::WatchDirectory.isNull());
    EXPECT_TRUE(window_->SlideshowSource.isNull());
    EXPECT_EQ(window_->DirectoryNameText->Text(), "Not Selected");
    EXPECT_EQ(ProxyWindowIfOpen(), nullptr);
}

TEST_F(FolderChoiceTest, AnEmptyFolderIsTakenLikeAnyOther)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/empty";
    ASSERT_TRUE(QDir().mkpath(root));
    Sheet& sheet = openFor(2);
    platform::SelectFolderScript::queue(root.toStdString());
    ProgressPaints progress;
    sheet.NextBtn->Push();

    // The "proxy" folder is made before the entries are counted, which is why even an empty folder
    // has one step to show.
    EXPECT_TRUE(QFileInfo(root + "/proxy").isDir());
    EXPECT_EQ(progress.values(), (std::vector<int> {0, 1}));   // "proxy" is the one entry
    EXPECT_EQ(ProxyWindowIfOpen(), nullptr);
    EXPECT_EQ(window_->DirectoryNameText1->Text(), "empty");
    EXPECT_EQ(window_->SlideshowSource2, platform::FolderItem(root.toStdString()).Child("proxy"));
    EXPECT_EQ(SelectFolderWindowIfOpen(), nullptr);
}

TEST_F(FolderChoiceTest, AFolderWhereNoProxyFolderCanBeMadeEndsNormally)
{
    MixedFolder folder;
    // Without write permission the folder can still be listed and its photos read, but nothing can
    // be created in it.
    QFile::setPermissions(folder.root, QFile::ReadOwner | QFile::ExeOwner);
    Sheet& sheet = openFor(1);
    platform::SelectFolderScript::queue(folder.root.toStdString());
    {
        ObeyFilePermissions obey;
        sheet.NextBtn->Push();
    }
    // Write permission is given back so that the temporary folder can be removed at the end.
    QFile::setPermissions(folder.root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(QFileInfo(folder.root + "/proxy").exists());
    EXPECT_EQ(ProxyWindowIfOpen(), nullptr);
    EXPECT_EQ(SelectFolderWindowIfOpen(), nullptr);
    // The show is pointed at "proxy" even though that folder does not exist, so code that uses the
    // source has to cope with a missing folder.
    EXPECT_EQ(window_->SlideshowSource, platform::FolderItem(folder.root.toStdString()).Child("proxy"));
    EXPECT_EQ(window_->Title(), "Slideshow Controls");
}

TEST_F(FolderChoiceTest, TheProgressWindowClosesWhenTheBuildFails)
{
    class FailingBuild : public intake::ProxyThread {
    public:
        FailingBuild() : ProxyThread(200, 75, false) {}
        void ProxyStart(const QString& folder) override
        {
            // Runs the real build first, so the bar has been painted and the window is open when
            // the exception comes.
            ProxyThread::ProxyStart(folder);
            throw std::runtime_error("the disk went away");
        }
    };
    MixedFolder folder;
    FailingBuild build;
    ProgressPaints progress;
    // The exception must reach the caller, and the progress window must be gone by then; left
    // open, it would block the application, as it is modal.
    EXPECT_THROW(intake::runFirstBuild(build, folder.root, window_), std::runtime_error);
    EXPECT_FALSE(progress.paints.empty());
    EXPECT_EQ(ProxyWindowIfOpen(), nullptr);
}

TEST_F(FolderChoiceTest, StartRuleEnablesACompletePanelAndNeverDisables)
{
    // Two screens here: both panels need a monitor.
    const struct {
        int show;
        bool set, monitor;
        const char* folderLabel;
        bool enabledBefore;
        bool enabledAfter;
    } cases[] = {
        {1, true, true, "Holiday", false, true},
        {2, true, true, "Holiday", false, true},
        {1, false, true, "Holiday", false, false},
        {2, true, false, "Holiday", false, false},
        {1, true, false, "Holiday", false, false},
        {1, true, true, "Not Selected", false, false},
        {2, true, true, "NOT SELECTED", false, false},
        {1, false, false, "Holiday", true, true},
        {2, true, true, "not selected", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.show << " set " << c.set << " monitor " << c.monitor << " "
                                        << c.folderLabel << " before " << c.enabledBefore);
        window_ = &testsupport::freshCommandWindow();
        ShowPanel& panel = window_->panel(c.show);
        if (c.set) completePanel(c.show, false);
        if (c.monitor) panel.MonitorPop->setListIndex(2);
        panel.DirectoryNameText->setText(c.folderLabel);
        // Set after the choices above, so nothing they trigger can change the state the rule
        // starts from.
        panel.StartSlideshowBtn->setEnabled(c.enabledBefore);
        intake::applyStartRuleAfterFolderChoice(*window_, c.show);
        EXPECT_EQ(panel.StartSlideshowBtn->isEnabled(), c.enabledAfter);
        EXPECT_EQ(window_->panel(3 - c.show).StartSlideshowBtn->isEnabled(), false);
    }
}

TEST_F(FolderChoiceTest, ProgressWindowLayout)
{
    class intake::ProxyWindow& w = intake::ProxyWindow();
    // A partly filled bar, 4 of 9, makes the saved picture show progress.
    w.ProxyProgress->setMaximum(9);
    w.ProxyProgress->setValue(4);
    w.Show();
    EXPECT_EQ(w.Title(), "");
    EXPECT_EQ(w.Width(), 205);
    EXPECT_EQ(w.Height(), 76);
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.StaticText1->Text(), "Creating Thumbnail Images...");
    EXPECT_EQ(QRect(w.StaticText1->Left(), w.StaticText1->Top(), w.StaticText1->Width(), w.StaticText1->Height()),
              QRect(7, 14, 191, 20));
    EXPECT_EQ(QRect(w.ProxyProgress->Left(), w.ProxyProgress->Top(), w.ProxyProgress->Width(), w.ProxyProgress->Height()),
              QRect(20, 36, 164, 20));
    // Saving a picture does not create missing folders, so the target is made first.
    QDir().mkpath(PEL_TEST_ARTIFACTS);
    EXPECT_TRUE(w.grab().save(QString(PEL_TEST_ARTIFACTS) + "/creating-thumbnail-images.png"));

    // Closing it hands the focus back to the operator window.
    w.focusOnClose = window_;
    w.Close();
    EXPECT_EQ(ProxyWindowIfOpen(), nullptr);
    // The window system activates a window in its own time, so the test waits for it instead of
    // checking at once.
    EXPECT_TRUE(testsupport::waitUntil([this] { return QApplication::activeWindow() == window_; }, 30000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FolderChoiceTest, ANewFolderChoiceMovesTheRunningShowsWatchToIt)
{
    QTemporaryDir tmp;
    const QString before = tmp.path() + "/before", after = tmp.path() + "/after";
    ASSERT_TRUE(QDir().mkpath(before));
    ASSERT_TRUE(QDir().mkpath(after));
    // Has to be set before the show's window is made, since its watcher starts on this folder.
    Items::WatchDirectory = platform::FolderItem(before.toStdString());
    class SlideShowWindow& show = SlideShowWindow();
    ASSERT_NE(show.fs, nullptr);
    ASSERT_EQ(show.fs->folder(), before);

    Sheet& sheet = openFor(1);
    platform::SelectFolderScript::queue(after.toStdString());
    sheet.NextBtn->Push();
    // The same window must still be open: the choice moves its watcher and does not restart the
    // show.
    ASSERT_EQ(SlideShowWindowIfOpen(), &show);
    EXPECT_EQ(show.fs->folder(), after);
    EXPECT_TRUE(show.fs->isRunning());

    // A photo arriving in the new folder is converted and handed to the show (whose tick may have
    // featured it already by the time this looks).
    FeaturedArrivals arrivals(show);
    ASSERT_TRUE(fixtures::writeFile(after + "/new.jpg", photo(300, 200)));
    // Noticing and converting the photo happen while events run, so the test waits up to a minute
    // for its name to arrive before it looks for the proxy file.
    EXPECT_TRUE(testsupport::waitUntil([&] { return arrivals.joined().contains("new.jpg"); }, 60000));
    EXPECT_TRUE(QFileInfo::exists(after + "/proxy/new.jpg"));
    show.Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
