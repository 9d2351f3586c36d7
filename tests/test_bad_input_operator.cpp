// Trouble the operator meets outside the program: a settings database that another program holds
// locked or whose file cannot be written, and a source folder deleted while its show runs. Every
// refused write is told to the user, the window keeps what was typed, a show that cannot read its
// set does not start, a running show never sticks and can always be stopped, and nothing already
// stored is lost.
#include <QFile>
#include <QTest>
#include <sqlcipher/sqlite3.h>

#include "StartupStateFixture.h"
#include "editor/PrefsWindow.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "shell/App.h"
#include "support/FilePermissions.h"
#include "support/ForeignLock.h"
#include "support/JpegFixtures.h"

using platform::BoxAnswer;
using platform::MessageBoxScript;

namespace {

// Another program's connection holding an exclusive lock on a database file until it goes.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& file)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignLock()
    {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

enum class Trouble { Locked, ReadOnly };

class BadInputOperator : public StartupStateTest {
protected:
    std::string settingsFile() const { return dir.filePath("Pellucarte Settings.db").toStdString(); }
    std::string startupFile() const { return dir.filePath("Startup.db").toStdString(); }

    // Opens the database file again as the start-up does, now that its file cannot be written.
    static std::shared_ptr<platform::Database> reconnected(const std::string& file)
    {
        auto db = std::make_shared<platform::Database>(file);
        EXPECT_TRUE(db->Connect()) << db->ErrorMessage();
        return db;
    }

    std::vector<std::string> setNames()
    {
        platform::Database reader(settingsFile());
        std::vector<std::string> names;
        if (!reader.Connect()) return {"<no connection>"};
        auto records = reader.SQLSelect("SELECT SettingsName FROM Setup ORDER BY ID");
        for (; records && !records->Eof(); records->MoveNext()) names.push_back(records->Field("SettingsName").StringValue());
        return names;
    }

    static void pick(platform::PopupMenu* pop, const std::string& text)
    {
        const int row = pop->FindRow(text);
        ASSERT_GE(row, 0) << text;
        pop->setCurrentIndex(row);
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    static void save(class PrefsWindow& w)
    {
        QTest::mousePress(w.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
        testsupport::runEventsFor(1);
    }
};

TEST_F(BadInputOperator, ANewSetThatCannotBeStoredIsReportedAndTheEditorKeepsIt)
{
    for (Trouble trouble : {Trouble::Locked, Trouble::ReadOnly}) {
        SCOPED_TRACE(trouble == Trouble::Locked ? "locked by another program" : "read-only file");
        MessageBoxScript::clear();
        Items::UpdatePrefs = false;
        class PrefsWindow& w = PrefsWindow();
        w.SettingsNameText->setText("Gamma");
        std::optional<ForeignLock> lock;
        std::optional<ObeyFilePermissions> obey;
        if (trouble == Trouble::Locked) {
            lock.emplace(settingsFile());
            ASSERT_TRUE(lock->locked());
        } else {
            ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(settingsFile()), QFileDevice::ReadOwner));
            obey.emplace();
            PrefsModule::PelSettingsDB = reconnected(settingsFile());
        }

        save(w);
        ASSERT_EQ(PrefsWindowIfOpen(), &w) << "the editor stays open";
        EXPECT_EQ(w.SettingsNameText->Text(), "Gamma");
        const std::vector<std::string> shown = MessageBoxScript::shownTexts();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "something went wrong. No items added");
        w.Close();
        testsupport::runEventsFor(1);
        lock.reset();
        obey.reset();
        ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(settingsFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        PrefsModule::PelSettingsDB = reconnected(settingsFile());
        EXPECT_EQ(setNames(), (std::vector<std::string> {"Alpha", "Beta"})) << "nothing stored was lost";
    }
}

TEST_F(BadInputOperator, AShowWhoseSetCannotBeReadDoesNotStartAndCanStartOnceItCan)
{
    QDir(dir.path()).mkpath("photos");
    ASSERT_TRUE(fixtures::writeFile(dir.filePath("photos/a.jpg"), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.sourceOf(1) = folder("photos");
    Items::WatchDirectory = folder("photos");
    w.panel(1).DirectoryNameText->setText("photos");
    pick(w.panel(1).SettingsPop, "Alpha");
    pick(w.panel(1).MonitorPop, "Monitor 2");
    {
        ForeignLock lock(settingsFile());
        ASSERT_TRUE(lock.locked());
        MessageBoxScript::clear();
        click(w.panel(1).StartSlideshowBtn);
        EXPECT_TRUE(testsupport::waitUntil([] { return SlideShowWindowIfOpen(1) == nullptr; }, 30000)) << "the failed window closes";
        EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string> {"There is a problem reading your settings."});
        EXPECT_FALSE(Items::SlideShowRunning);
        EXPECT_EQ(w.panel(1).StartSlideshowBtn->Caption(), "Start");
    }
    MessageBoxScript::clear();
    click(w.panel(1).StartSlideshowBtn);
    EXPECT_NE(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_TRUE(Items::SlideShowRunning);
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    click(w.panel(1).StartSlideshowBtn);
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
}

// Another program holding the settings file as the operator window opens: a short lock is waited
// for; a long one is told, over the window, and the lists fill once the file is free, so it never
// looks as if every set were lost.
TEST_F(BadInputOperator, SettingsListsOpenedUnderAnotherProgramsLockFillOnceItGoes)
{
    const std::vector<std::string> told = {"Another program is using your settings file, so your slideshow settings "
                                           "cannot be listed yet.\n\nThey appear in the lists as soon as the file is free."};
    const int usualWait = PrefsModule::PelSettingsDB->lockWait();
    struct Case {
        const char* what;
        int holdMs;   // -1: until the test lets go
        int waitMs;   // how long the window's reads wait for it
        bool tellsOperator;
    } cases[] = {
        {"a lock held a second", 1000, usualWait, false},
        {"a lock held longer than a read waits", -1, 300, true},
    };
    for (const Case& c : cases) {
        testsupport::closeShowsAndOperator();
        MessageBoxScript::clear();
        PrefsModule::PelSettingsDB->setLockWait(c.waitMs);
        testsupport::ForeignLock lock(settingsFile(), testsupport::ForeignLock::Kind::Write, c.holdMs);
        ASSERT_TRUE(lock.held()) << c.what;
        class CommandWindow& w = testsupport::freshCommandWindow();
        if (c.tellsOperator) {
            ASSERT_TRUE(testsupport::waitUntil([] { return !MessageBoxScript::shownTexts().empty(); }, 30000)) << c.what;
            EXPECT_EQ(w.SettingsPop->RowCount(), 1) << c.what << ": the lists cannot show sets yet";
            lock.release();
        }
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                return w.SettingsPop->FindRow("Beta") >= 0 && w.SettingsPop2->FindRow("Beta") >= 0 &&
                       w.SettingsPop2->FindRow("Add/Remove...") >= 0;
            },
            30000))
            << c.what;
        EXPECT_EQ(MessageBoxScript::shownTexts(), c.tellsOperator ? told : std::vector<std::string>{}) << c.what;
        pick(w.SettingsPop, "Alpha");
        EXPECT_EQ(w.SettingsPop->Text(), "Alpha") << c.what;
        PrefsModule::PelSettingsDB->setLockWait(usualWait);
    }
}

TEST_F(BadInputOperator, AStartUpStateThatCannotBeSavedIsReportedAndThePreviousOneKept)
{
    for (Trouble trouble : {Trouble::Locked, Trouble::ReadOnly}) {
        SCOPED_TRACE(trouble == Trouble::Locked ? "locked by another program" : "read-only file");
        resetGlobals();
        class CommandWindow& w = testsupport::freshCommandWindow();
        writeStartupRow({"Old", "one", "4", "Monitor 1", "False"}, {});
        const auto oldRows = startupRows();
        PrefsModule::FolderShow1 = folder("two");
        pick(w.SettingsPop, "Beta");

        std::optional<ForeignLock> lock;
        std::optional<ObeyFilePermissions> obey;
        if (trouble == Trouble::Locked) {
            lock.emplace(startupFile());
            ASSERT_TRUE(lock->locked());
        } else {
            ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(startupFile()), QFileDevice::ReadOwner));
            obey.emplace();
            PrefsModule::StartUpDB = reconnected(startupFile());
        }
        MessageBoxScript::queue(BoxAnswer::Yes);
        w.close();
        const std::vector<std::string> texts = MessageBoxScript::shownTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), "There was an error saving your startup settings.");
        EXPECT_EQ(CommandWindowIfOpen(), nullptr) << "the quit goes on";
        lock.reset();
        obey.reset();
        ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(startupFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        PrefsModule::StartUpDB = reconnected(startupFile());
        EXPECT_EQ(startupRows(), oldRows) << "the last saved state is kept";
    }
}

TEST_F(BadInputOperator, ASourceFolderDeletedWhileItsShowRunsLeavesItOnTheHoldingPictureAndStoppable)
{
    QDir(dir.path()).mkpath("doomed");
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("doomed/") + name), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::red))));
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.sourceOf(1) = folder("doomed");
    Items::WatchDirectory = folder("doomed");
    w.panel(1).DirectoryNameText->setText("doomed");
    w.SlideSpeedText->setText("1");
    pick(w.panel(1).SettingsPop, "Alpha");
    pick(w.panel(1).MonitorPop, "Monitor 2");
    MessageBoxScript::clear();
    click(w.panel(1).StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !show->buf.isNull() && show->files.size() >= 2; }, 30000));

    ASSERT_TRUE(QDir(dir.filePath("doomed")).removeRecursively());
    // The watch reports the folder's end; the rescan finds nothing and the next tick holds.
    ASSERT_TRUE(testsupport::waitUntil([&] { return show->files.empty(); }, 30000)) << "the folder's end was noticed";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !show->HoldingImagePic.isNull() && show->buf.image() == show->HoldingImagePic.image(); }, 30000))
        << "the show holds instead of sticking on a photo that is gone";
    EXPECT_EQ(SlideShowWindowIfOpen(1), show);
    EXPECT_TRUE(Items::SlideShowRunning);
    testsupport::runEventsFor(1500);   // ticks go on without a folder
    EXPECT_EQ(SlideShowWindowIfOpen(1), show);
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty()) << "nothing to tell while the show runs";

    click(w.panel(1).StartSlideshowBtn);
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_FALSE(Items::SlideShowRunning);
    EXPECT_EQ(w.panel(1).StartSlideshowBtn->Caption(), "Start");
}

}
