#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/SettingsRow.h"
#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindow.h"
#include "operator/SettingsDeleteWindow.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Database.h"
#include "platform/FolderChooser.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/ProjectPictures.h"
#include "show/ShowOperator.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/Keyboard.h"
#include "support/OperatorWindow.h"
#include "support/QtPrint.h"
#include "support/Wait.h"

using platform::FolderItem;

namespace {

SettingsRow setNamed(const std::string& name, int columns = 1)
{
    SettingsRow row;
    row.SettingsName = name;
    row.Columns = columns;
    row.Rows = 1;
    row.Shrink = 10;
    row.TextAlign = "Center";
    return row;
}

std::vector<std::string> rowsOf(const platform::PopupMenu* pop)
{
    std::vector<std::string> rows;
    for (int i = 0; i < pop->RowCount(); ++i) rows.push_back(pop->IsSeparator(i) ? "-" : pop->RowText(i));
    return rows;
}

bool samePicture(const platform::Picture& a, const platform::Picture& b)
{
    return !a.isNull() && a.image() == b.image();
}

// A settings database in a temporary folder, a folder of small photos, and the operator window.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto db = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(db->CreateDatabaseFile());
        ASSERT_TRUE(db->SQLExecute(PrefsModule::SettingsTableStatement));
        ASSERT_TRUE(db->Commit());
        PrefsModule::PelSettingsDB = db;
        Items::Reset();
        platform::MessageBoxScript::clear();
        photos = photoFolder("photos", 4);
    }

    void TearDown() override
    {
        testsupport::closeShowsAndOperator();
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
        platform::MessageBoxScript::clear();
    }

    FolderItem photoFolder(const QString& name, int count)
    {
        QDir(dir.path()).mkpath(name);
        static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 1; i <= count; ++i)
            fixtures::writeFile(dir.filePath(name + QString("/%1.jpg").arg(i, 2, 10, QChar('0'))),
                                fixtures::makeJpeg(fixtures::flat(300, 200, colours[(i - 1) % 4])));
        return FolderItem(dir.filePath(name).toStdString());
    }

    void addSets(const std::vector<std::string>& names, int columns = 1)
    {
        for (const std::string& name : names) ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, setNamed(name, columns)));
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    }

    // What the folder choice leaves behind: the panel's show folder, its label and the watch.
    static void chooseFolder(class CommandWindow& w, int show, const FolderItem& folder)
    {
        w.sourceOf(show) = folder;
        (show == 2 ? Items::WatchDirectory1 : Items::WatchDirectory) = folder;
        w.panel(show).DirectoryNameText->setText(folder.Name());
    }

    // The operator's picks in the lists, as from the mouse.
    static void pick(platform::PopupMenu* pop, const std::string& text)
    {
        const int row = pop->FindRow(text);
        ASSERT_GE(row, 0) << text;
        pop->setCurrentIndex(row);
    }

    // A panel ready to start: a set, a folder and a monitor chosen.
    void ready(class CommandWindow& w, int show, const std::string& set, const std::string& monitor, const FolderItem& folder)
    {
        chooseFolder(w, show, folder);
        pick(w.panel(show).SettingsPop, set);
        pick(w.panel(show).MonitorPop, monitor);
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    // Every photo of the folder given its proxy beforehand: a start then has nothing to build, and
    // no folder report rescans the show (which plays a paused one again) while a test steps it.
    static void proxiesMade(const FolderItem& folder)
    {
        const QDir dir(QString::fromStdString(folder.AbsolutePath()));
        ASSERT_TRUE(dir.mkpath("proxy"));
        for (const QString& name : dir.entryList({"*.jpg"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(dir.filePath(name), dir.filePath("proxy/" + name)));
    }

    QTemporaryDir dir;
    FolderItem photos;
};

}

TEST_F(PanelTest, SettingsListsHoldThePlaceholderTheSetsAndTheManagerRow)
{
    const struct { const char* what; std::vector<std::string> sets; std::vector<std::string> rows; } cases[] = {
        {"no set", {}, {"Select Slideshow Settings..."}},
        {"one set", {"A"}, {"Select Slideshow Settings...", "-", "A", "-", "Add/Remove..."}},
        {"several, in table order, quotes and placeholder names kept",
         {"Zeta", "It's \"B\"", "Select Slideshow Settings...", "add/remove..."},
         {"Select Slideshow Settings...", "-", "Zeta", "It's \"B\"", "Select Slideshow Settings...", "add/remove...", "-",
          "Add/Remove..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup"));
        addSets(c.sets);
        class CommandWindow& w = testsupport::freshCommandWindow();
        EXPECT_EQ(rowsOf(w.SettingsPop), c.rows);
        EXPECT_EQ(rowsOf(w.SettingsPop2), c.rows);
        EXPECT_EQ(w.SettingsPop->ListIndex(), 0);
        EXPECT_EQ(w.SettingsPop2->ListIndex(), 0);
    }
}

TEST_F(PanelTest, SettingsListWithoutDatabaseHoldsThePlaceholderOnly)
{
    PrefsModule::PelSettingsDB.reset();
    class CommandWindow& w = testsupport::freshCommandWindow();
    EXPECT_EQ(rowsOf(w.SettingsPop), std::vector<std::string>{"Select Slideshow Settings..."});
}

TEST_F(PanelTest, StartIsEnabledOnceSetFolderAndMonitorAreChosen)
{
    addSets({"A"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    for (int show : {1, 2}) {
        SCOPED_TRACE(show);
        platform::PushButton* start = w.panel(show).StartSlideshowBtn;
        pick(w.panel(show).SettingsPop, "A");
        EXPECT_FALSE(start->Enabled()) << "no folder";
        chooseFolder(w, show, photos);
        pick(w.panel(show).SettingsPop, "Select Slideshow Settings...");
        pick(w.panel(show).SettingsPop, "A");
        EXPECT_FALSE(start->Enabled()) << "two screens and no monitor";
        pick(w.panel(show).MonitorPop, show == 1 ? "Monitor 2" : "Monitor 1");
        EXPECT_TRUE(start->Enabled());
        pick(w.panel(show).SettingsPop, "Select Slideshow Settings...");
        EXPECT_FALSE(start->Enabled());
        pick(w.panel(show).SettingsPop, "A");
        EXPECT_TRUE(start->Enabled());
        pick(w.panel(show).MonitorPop, "Select a Monitor...");
        EXPECT_FALSE(start->Enabled());
    }
}

TEST_F(PanelTest, FolderLabelReadingNotSelectedCountsAsNoFolder)
{
    addSets({"A"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.SlideshowSource = photos;
    w.DirectoryNameText->setText("NOT SELECTED");
    pick(w.MonitorPop, "Monitor 2");
    pick(w.SettingsPop, "A");
    EXPECT_FALSE(w.StartSlideshowBtn->Enabled());
}

TEST_F(PanelTest, AWholeShowDrivenThroughThePanel)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    ASSERT_TRUE(w.StartSlideshowBtn->isEnabled());
    EXPECT_EQ(w.Slideshow, 2);

    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(Items::SlideShowRunning);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Stop");
    EXPECT_TRUE(w.Playbtn->isEnabled());
    EXPECT_TRUE(w.PrevBtn->isEnabled());
    EXPECT_TRUE(w.NextBtn->isEnabled());
    EXPECT_TRUE(w.SlideSpeedArrows->isEnabled());
    EXPECT_TRUE(w.HideCommandWindowBtn->isEnabled());
    EXPECT_EQ(show->Timer1->Mode(), 2);
    EXPECT_EQ(show->Timer1->Period(), 3000);
    EXPECT_EQ(show->frameGeometry().topLeft(), QPoint(platform::Screen(1)->Left, platform::Screen(1)->Top));
    EXPECT_EQ(show->CurrentDirectory, photos);
    ASSERT_FALSE(show->p.isNull());
    EXPECT_FALSE(w.PreviewCanvas->Drawing().isNull()) << "the first screen is mirrored into the preview";

    click(w.Playbtn);
    EXPECT_EQ(show->Timer1->Mode(), 0) << "paused";
    ASSERT_TRUE(testsupport::waitUntil([&] { return w.panel(1).IsPlaying; }, 30000));
    EXPECT_TRUE(samePicture(w.Playbtn->Icon(), ProjectPictures::Play_Btn()));

    const int first = show->index;
    click(w.NextBtn);
    EXPECT_EQ(show->index, first + 1);
    EXPECT_EQ(show->Timer1->Mode(), 0) << "stepping leaves a paused show paused";
    click(w.PrevBtn);
    EXPECT_EQ(show->index, first);

    click(w.Playbtn);
    EXPECT_EQ(show->Timer1->Mode(), 2) << "resumed";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !w.panel(1).IsPlaying; }, 30000));
    EXPECT_TRUE(samePicture(w.Playbtn->Icon(), ProjectPictures::Pause_Btn()));

    click(w.StartSlideshowBtn);
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_FALSE(Items::SlideShowRunning);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
    EXPECT_TRUE(w.StartSlideshowBtn->Default());
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled());
    EXPECT_FALSE(w.Playbtn->isEnabled());
    EXPECT_FALSE(w.PrevBtn->isEnabled());
    EXPECT_FALSE(w.NextBtn->isEnabled());
    EXPECT_FALSE(w.SlideSpeedArrows->isEnabled());
    EXPECT_FALSE(w.HideCommandWindowBtn->isEnabled());
    EXPECT_TRUE(w.PreviewCanvas->Drawing().isNull()) << "the stopped preview shows its backdrop";
    EXPECT_TRUE(samePicture(w.PreviewCanvas->Backdrop(), ProjectPictures::Pellucarte_No_Preview()));
    EXPECT_TRUE(w.MenuBarVisible() || !w.qtMenuBar());
}

TEST_F(PanelTest, ReturnPressesTheDefaultStartButton)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    click(w.StartSlideshowBtn);
    ASSERT_TRUE(w.StartSlideshowBtn->Default());
    ASSERT_EQ(SlideShowWindowIfOpen(1), nullptr);

    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_NE(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Stop");
}

// The operator window as the show windows reach it, but with the keyboard when a show's start begins
// (its window open and shown), as on X11, where a window that appears does not take the keys: the
// offscreen platform activates every window it shows. A show then has the keys only if it asks.
class OperatorHasTheKeysAsAStartBegins : public ShowOperator {
public:
    OperatorHasTheKeysAsAStartBegins() { setShowOperator(this); }
    ~OperatorHasTheKeysAsAStartBegins() override { setShowOperator(nullptr); }

    int monitor(int show) override { return operatorWindow().monitor(show); }
    std::string intervalText(int show) override { return operatorWindow().intervalText(show); }
    // The start's first question.
    std::string settingsName(int show) override
    {
        operatorWindow().bringForward();
        return operatorWindow().settingsName(show);
    }
    void bringForward() override { operatorWindow().bringForward(); }
    void bringForwardBehindKeyboard() override { operatorWindow().bringForwardBehindKeyboard(); }
    void enableSteering(int show) override { operatorWindow().enableSteering(show); }
    void showClosed(int show) override { operatorWindow().showClosed(show); }
    void setBusy(int show, bool visible) override { operatorWindow().setBusy(show, visible); }
    void preview(int show, const platform::Picture& screen) override { operatorWindow().preview(show, screen); }

private:
    static ShowOperator& operatorWindow() { return commandWindowOperator(); }
};

// A show just started has the keyboard, on whichever monitor it runs: its keys work at once (the
// operator window came forward when the show's window opened, and stays in view).
TEST_F(PanelTest, AShowJustStartedHasTheKeyboard)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 3);
    const OperatorHasTheKeysAsAStartBegins asOnX11;
    class CommandWindow& w = testsupport::freshCommandWindow();
    const struct { int show; const char* monitor; FolderItem folder; } shows[] = {
        {1, "Monitor 2", photos},
        {2, "Monitor 1", second},
    };
    for (const auto& c : shows) {
        SCOPED_TRACE("show " + std::to_string(c.show));
        ShowPanel& p = w.panel(c.show);
        pick(p.SettingsPop, "One up");
        pick(p.MonitorPop, c.monitor);
        // The folder chosen as the operator does: "Select...", then Next and the folder chooser.
        platform::SelectFolderScript::enable(true);
        platform::SelectFolderScript::clear();
        platform::SelectFolderScript::queue(c.folder.AbsolutePath());
        click(p.SelectBtn);
        ASSERT_NE(intake::SelectFolderWindowIfOpen(), nullptr);
        intake::SelectFolderWindowIfOpen()->NextBtn->Push();
        platform::SelectFolderScript::clear();
        platform::SelectFolderScript::enable(false);
        ASSERT_TRUE(p.StartSlideshowBtn->isEnabled());

        click(p.StartSlideshowBtn);
        class SlideShowWindow* show = SlideShowWindowIfOpen(c.show);
        ASSERT_NE(show, nullptr);
        EXPECT_TRUE(w.Visible());
        ASSERT_TRUE(testsupport::hasKeyboard(show));
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_Space));
        EXPECT_EQ(show->Timer1->Mode(), 0) << "paused";
        EXPECT_TRUE(w.isRunning(c.show));
        const int first = show->index;   // a tick of its own may have come before the pause
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_Right));
        EXPECT_EQ(show->index, first + 1);
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_PageDown));
        EXPECT_EQ(show->Timer1->Mode(), 2) << "playing again";
    }
}

// In the operator window no key stops, starts or turns a show: a click gives a push button, a check
// box or a closed list no keyboard focus, so Space and the arrows, pressed after the operator window
// came forward, reach none of them.
TEST_F(PanelTest, NoKeyInTheOperatorWindowChangesAShow)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 3);
    proxiesMade(photos);
    proxiesMade(second);
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    ready(w, 2, "One up", "Monitor 1", second);
    // A show as it runs and as its panel sets it up.
    struct State {
        bool running, portrait;
        int mode, index;
        std::string set, monitor;
        bool operator==(const State&) const = default;
    };
    auto state = [&](int show) {
        const class SlideShowWindow* window = SlideShowWindowIfOpen(show);
        const ShowPanel& p = w.panel(show);
        return State{w.isRunning(show), p.Portrait->Value(), window ? window->Timer1->Mode() : -1,
                     window ? window->index : -1, p.SettingsPop->Text(), p.MonitorPop->Text()};
    };
    constexpr int kHour = 3600 * 1000;
    auto start = [](ShowPanel& p) -> QWidget* { return p.StartSlideshowBtn; };
    auto portrait = [](ShowPanel& p) -> QWidget* { return p.Portrait; };
    auto sets = [](ShowPanel& p) -> QWidget* { return p.SettingsPop; };
    auto monitors = [](ShowPanel& p) -> QWidget* { return p.MonitorPop; };
    const struct { const char* what; int show; QWidget* (*control)(ShowPanel&); } clicks[] = {
        {"Start", 1, start},         {"Start", 2, start},          {"Portrait Display", 1, portrait},
        {"Portrait Display", 2, portrait}, {"settings list", 1, sets}, {"monitor list", 2, monitors},
        {"Stop", 1, start},          {"Stop", 2, start},           {"Start", 2, start},
        {"Portrait Display", 2, portrait},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::string(c.what) + " of panel " + std::to_string(c.show));
        QWidget* control = c.control(w.panel(c.show));
        click(control);
        // A list opened by the click is closed again, its row unchanged.
        if (auto* list = dynamic_cast<platform::PopupMenu*>(control)) list->hidePopup();
        // Only a key may step a show here: its own slide tick, however slowly the keys come, may not.
        for (int show : {1, 2})
            if (class SlideShowWindow* window = SlideShowWindowIfOpen(show)) window->Timer1->setPeriod(kHour);
        // Brought forward with the keyboard, as the operator's next click in it does.
        w.Show();
        ASSERT_TRUE(testsupport::hasKeyboard(&w));
        const State before1 = state(1), before2 = state(2);
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) {
            ASSERT_TRUE(testsupport::pressKey(key));
            EXPECT_TRUE(state(1) == before1) << "key " << key;
            EXPECT_TRUE(state(2) == before2) << "key " << key;
        }
    }
}

// A click on a show gives it the keyboard, as the window system does with any click: it brings the
// operator window forward, and the show's keys go on working.
TEST_F(PanelTest, AClickOnAShowBringsTheOperatorForwardAndLeavesItItsKeys)
{
    addSets({"One up"});
    proxiesMade(photos);
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    // The operator has used the operator window meanwhile.
    w.Show();
    ASSERT_TRUE(testsupport::hasKeyboard(&w));

    show->activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::hasKeyboard(show); }, 30000));
    click(show->Canvas1);
    EXPECT_TRUE(w.Visible());
    ASSERT_TRUE(testsupport::hasKeyboard(show)) << "the click leaves the keyboard with the show";
    ASSERT_TRUE(testsupport::pressKey(Qt::Key_Space));
    EXPECT_EQ(show->Timer1->Mode(), 0) << "paused";
    EXPECT_TRUE(w.isRunning(1));
}

// A window has one default button: the Start made default last (by a stop) is the one Return
// presses, wherever in the window the keyboard is, and the other panel's stopped show stays stopped.
TEST_F(PanelTest, ReturnStartsOnlyTheShowWhoseStartWasMadeDefaultLast)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    const struct { std::vector<int> presses; int defaultLast; } cases[] = {
        {{1, 1, 2, 2}, 2},   // show 2's Start pressed last
        {{2, 2, 1, 1}, 1},
        {{1, 2, 1, 2}, 2},
        {{1, 2, 2, 1}, 1},
    };
    for (const auto& c : cases) {
        std::string order;
        for (int show : c.presses) order += std::to_string(show);
        SCOPED_TRACE("Start pressed on panels " + order);
        testsupport::closeShowsAndOperator();
        class CommandWindow& w = CommandWindow();
        ready(w, 1, "One up", "Monitor 2", photos);
        ready(w, 2, "One up", "Monitor 1", second);
        for (int show : c.presses) click(w.panel(show).StartSlideshowBtn);
        ASSERT_FALSE(w.isRunning(1) || w.isRunning(2));
        const int other = c.defaultLast == 1 ? 2 : 1;
        EXPECT_TRUE(w.panel(c.defaultLast).StartSlideshowBtn->Default());
        EXPECT_FALSE(w.panel(other).StartSlideshowBtn->Default()) << "one default button a window";

        // The operator clicks in the panel, then presses Return.
        w.Show();
        click(w.panel(c.defaultLast).Portrait);
        ASSERT_TRUE(testsupport::hasKeyboard(&w));
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_Return));
        EXPECT_TRUE(w.isRunning(c.defaultLast));
        EXPECT_NE(SlideShowWindowIfOpen(c.defaultLast), nullptr);
        EXPECT_FALSE(w.isRunning(other));
        EXPECT_EQ(SlideShowWindowIfOpen(other), nullptr);
    }
}

// Return in an interval field commits it as leaving the field does. Show 1's Start button, the
// window's default button after an automatic start, reads "Stop" then: Return must not stop it.
TEST_F(PanelTest, ReturnInAnIntervalFieldCommitsItAndNeverStopsAShow)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    ready(w, 2, "One up", "Monitor 1", second);
    click(w.StartSlideshowBtn);
    click(w.StartSlideshowBtn1);
    w.StartSlideshowBtn->setDefault(true);
    ASSERT_TRUE(w.isRunning(1) && w.isRunning(2));

    const struct { int show; const char* typed; const char* text; int period; } cases[] = {
        {1, "7", "7", 7000},
        {2, "4.5", "4.5", 4500},
        {2, "25", "10", 10000},
        {1, "0", "1", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.show) + ": " + c.typed);
        platform::TextField* field = w.panel(c.show).SlideSpeedText;
        field->setText("");
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(w.isRunning(1) && w.isRunning(2));
        ASSERT_NE(SlideShowWindowIfOpen(1), nullptr);
        ASSERT_NE(SlideShowWindowIfOpen(2), nullptr);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(SlideShowWindowIfOpen(c.show)->Timer1->Period(), c.period);
    }

    // A stopped show's default Start button still answers Return, with the interval just typed.
    click(w.StartSlideshowBtn1);
    ASSERT_TRUE(w.StartSlideshowBtn1->Default());
    w.SlideSpeedText1->setText("");
    QTest::keyClicks(w.SlideSpeedText1, "6");
    QTest::keyClick(w.SlideSpeedText1, Qt::Key_Return);
    EXPECT_TRUE(w.isRunning(1));
    ASSERT_TRUE(w.isRunning(2));
    EXPECT_EQ(SlideShowWindowIfOpen(2)->Timer1->Period(), 6000);
}

// Return in an interval field belongs to its own panel: it starts that panel's show when it is
// stopped and its Start is the window's default button, and never starts the other show, whose
// Start may have been the default before or be the default now.
TEST_F(PanelTest, ReturnInAnIntervalFieldStartsOnlyItsOwnStoppedShow)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    const struct { int field; bool ownRunning, otherRunning, ownDefaultLast; } cases[] = {
        {1, true, false, true},  {2, true, false, true},  {1, false, false, true},  {2, false, false, true},
        {1, true, true, true},   {2, true, true, true},   {1, false, true, true},   {2, false, true, true},
        {1, false, false, false}, {2, false, false, false}, {1, false, true, false}, {2, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("field " + std::to_string(c.field) + (c.ownRunning ? ", own show running" : ", own show stopped") +
                     (c.otherRunning ? ", other running" : ", other stopped and ready") +
                     (c.ownDefaultLast ? ", own Start made default last" : ", other Start made default last"));
        const int other = c.field == 1 ? 2 : 1;
        testsupport::closeShowsAndOperator();
        class CommandWindow& w = CommandWindow();
        ready(w, 1, "One up", "Monitor 2", photos);
        ready(w, 2, "One up", "Monitor 1", second);
        const int order[] = {c.ownDefaultLast ? other : c.field, c.ownDefaultLast ? c.field : other};
        for (int show : order) {
            click(w.panel(show).StartSlideshowBtn);
            const bool running = show == c.field ? c.ownRunning : c.otherRunning;
            if (!running) click(w.panel(show).StartSlideshowBtn);   // a stop makes Start the default
            w.panel(show).StartSlideshowBtn->setDefault(true);      // as after an automatic start
            ASSERT_EQ(w.isRunning(show), running);
        }

        platform::TextField* field = w.panel(c.field).SlideSpeedText;
        field->setText("");
        QTest::keyClicks(field, "5");
        QTest::keyClick(field, Qt::Key_Return);

        const bool ownRuns = c.ownRunning || c.ownDefaultLast;
        EXPECT_EQ(w.isRunning(c.field), ownRuns);
        EXPECT_EQ(field->Text(), "5");
        if (ownRuns) {
            ASSERT_NE(SlideShowWindowIfOpen(c.field), nullptr);
            EXPECT_EQ(SlideShowWindowIfOpen(c.field)->Timer1->Period(), 5000);
        }
        EXPECT_EQ(w.isRunning(other), c.otherRunning);
        EXPECT_EQ(SlideShowWindowIfOpen(other) != nullptr, c.otherRunning);
    }
}

TEST_F(PanelTest, StartWithTheFolderGoneWarnsAndStopAlwaysWorks)
{
    addSets({"One up"});
    const FolderItem doomed = photoFolder("doomed", 2);
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", doomed);
    ASSERT_TRUE(QDir(QString::fromStdString(doomed.AbsolutePath())).removeRecursively());

    click(w.StartSlideshowBtn);
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(),
              std::vector<std::string>{"The selected folder has been moved or renamed. Please select another folder."});
    EXPECT_EQ(platform::MessageBoxScript::shown().back().icon, platform::BoxIcon::Caution);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);

    // A show whose folder goes while it runs can still be stopped.
    photoFolder("doomed", 2);
    click(w.StartSlideshowBtn);
    ASSERT_NE(SlideShowWindowIfOpen(1), nullptr);
    ASSERT_TRUE(QDir(QString::fromStdString(doomed.AbsolutePath())).removeRecursively());
    platform::MessageBoxScript::clear();
    click(w.StartSlideshowBtn);
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
    EXPECT_TRUE(platform::MessageBoxScript::shownTexts().empty());
}

TEST_F(PanelTest, ShowFolderNamingAFileStartsOnItsParent)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    w.SlideshowSource = photos.Child("01.jpg");
    click(w.StartSlideshowBtn);
    ASSERT_NE(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_EQ(SlideShowWindowIfOpen(1)->CurrentDirectory, photos);
}

TEST_F(PanelTest, FailedStartLeavesThePanelStopped)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());

    click(w.StartSlideshowBtn);
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"There is a problem reading your settings."});
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled()) << "the operator may try again";
    for (platform::Control* off : std::initializer_list<platform::Control*>{w.Playbtn, w.PrevBtn, w.NextBtn, w.SlideSpeedArrows, w.HideCommandWindowBtn})
        EXPECT_FALSE(off->asWidget()->isEnabled()) << off->Name();
    EXPECT_FALSE(Items::SlideShowRunning);
    // A stopped panel's play button shows the layout's icon, while the failed window waits for its
    // close and after it.
    auto laidOutIcon = [&] { return !w.panel(1).IsPlaying && samePicture(w.Playbtn->Icon(), ProjectPictures::Pause_Btn()); };
    EXPECT_TRUE(laidOutIcon());

    // The steering controls open no window of their own.
    w.SlideSpeedText->setText("5");
    w.IntervalLostFocus(1);
    w.PlayPressed(1);
    w.NextPressed(1);
    w.IntervalStep(1, 1);
    ASSERT_TRUE(testsupport::waitUntil([] { return SlideShowWindowIfOpen(1) == nullptr; }, 30000));
    testsupport::runEventsFor(200);
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_TRUE(laidOutIcon());
}

TEST_F(PanelTest, FailedStartStopsItsWindowWhileTheMessageWaitsAndARetryRunsOnAFreshWindow)
{
    addSets({"One up"});
    struct Case { const char* what; bool readableAtRetry; };
    for (const Case& c : {Case{"the set readable again", true}, Case{"the set still unreadable", false}}) {
        SCOPED_TRACE(c.what);
        class CommandWindow& w = testsupport::freshCommandWindow();
        ready(w, 1, "One up", "Monitor 2", photos);
        w.SlideSpeedText->setText("1");
        ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup"));
        ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());

        // The operator reads the message while a photo lands in the watched folder.
        QPointer<class SlideShowWindow> failed;
        bool updating = false;
        platform::MessageBoxScript::setHandler([&](const platform::ShownBox&) -> std::optional<platform::BoxAnswer> {
            failed = SlideShowWindowIfOpen(1);
            fixtures::writeFile(dir.filePath("photos/arrived.jpg"), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::cyan)));
            testsupport::waitUntil([&] {
                updating = updating || w.FileUpdateText->isVisible();
                return QFileInfo::exists(dir.filePath("photos/proxy"));
            }, 3000);
            return std::nullopt;
        });
        click(w.StartSlideshowBtn);
        platform::MessageBoxScript::setHandler(nullptr);
        ASSERT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"There is a problem reading your settings."});
        ASSERT_FALSE(failed.isNull());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("photos/proxy"))) << "no folder report was taken";
        EXPECT_FALSE(updating) << "\"Updating Files\" stayed hidden";
        EXPECT_EQ(failed->NewArrival.Count(), 0);
        EXPECT_EQ(failed->Timer1->Mode(), 0) << "no slide tick while the message waited";
        EXPECT_TRUE(failed->buf.isNull()) << "nothing was composed or shown";
        ASSERT_EQ(w.StartSlideshowBtn->Caption(), "Start");

        // Start again at once, well within the failed window's 100 ms.
        if (c.readableAtRetry) addSets({"One up"});
        click(w.StartSlideshowBtn);
        EXPECT_TRUE(failed.isNull() || failed->isClosed()) << "the failed window was closed before the start";
        // Past the close of a window whose start failed: none is left, or the one that runs.
        testsupport::waitUntil([] {
            const class SlideShowWindow* open = SlideShowWindowIfOpen(1);
            return !open || open->Visible();
        }, 30000);
        class SlideShowWindow* show = SlideShowWindowIfOpen(1);
        if (c.readableAtRetry) {
            ASSERT_NE(show, nullptr);
            EXPECT_NE(show, failed.data());
            EXPECT_TRUE(show->Visible());
            EXPECT_FALSE(show->buf.isNull()) << "the show is on screen";
            EXPECT_TRUE(Items::SlideShowRunning);
            EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Stop");
            EXPECT_TRUE(w.SlideSpeedArrows->asWidget()->isEnabled());
        } else {
            EXPECT_EQ(show, nullptr);
            EXPECT_FALSE(Items::SlideShowRunning);
            EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Start");
            EXPECT_FALSE(w.SlideSpeedArrows->asWidget()->isEnabled());
            EXPECT_FALSE(w.HideCommandWindowBtn->asWidget()->isEnabled());
        }
        if (show) show->Close();
        testsupport::runEventsFor(1);
        QFile::remove(dir.filePath("photos/arrived.jpg"));
        QDir(dir.filePath("photos/proxy")).removeRecursively();
        platform::MessageBoxScript::clear();
    }
}

TEST_F(PanelTest, StepsOnAnEmptiedListLeaveTheHoldingPictureAlone)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    show->Timer1->setMode(0);   // the test takes the ticks itself

    // Every photo leaves the folder while a fade between two of them is under way.
    show->Timer1_Action();
    for (int frame = 0; frame < 4; ++frame) show->TransitionTImer_Action();
    for (const QString& name : QDir(dir.filePath("photos")).entryList({"*.jpg"})) QFile::remove(dir.filePath("photos/" + name));
    show->Striparray();
    show->Timer1->setMode(0);
    show->Timer1_Action();
    const platform::Picture holding = show->HoldingImagePic;
    ASSERT_FALSE(holding.isNull());
    EXPECT_EQ(show->TransitionTImer->Mode(), 0) << "the holding picture shows at once, the fade ends";
    EXPECT_TRUE(samePicture(show->FinalImage, holding));

    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(show, &press);
    };
    struct Step { const char* what; std::function<void()> press; };
    const Step steps[] = {
        {"right arrow", [&] { key(Qt::Key_Right); }}, {"left arrow", [&] { key(Qt::Key_Left); }},
        {"Next", [&] { click(w.NextBtn); }},         {"Previous", [&] { click(w.PrevBtn); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.press();
        EXPECT_EQ(show->TransitionTImer->Mode(), 0) << "no fade from a removed photo's screen";
        EXPECT_TRUE(samePicture(show->FinalImage, holding));
        EXPECT_TRUE(samePicture(show->buf, holding));
    }
    const QImage shown = show->grab().toImage();
    EXPECT_EQ(shown.pixel(640, 512), holding.image().pixel(640, 512));
}

TEST_F(PanelTest, HideControlsStaysUsableWhileAnyShowRuns)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    struct Case { const char* what; bool startOne, startTwo; int stop; bool hideEnabled; };
    const Case cases[] = {
        {"stop show 1 while show 2 runs: show 2 runs alone", true, true, 1, true},
        {"stop show 2 while show 1 runs", true, true, 2, true},
        {"stop show 2 alone", false, true, 2, false},
        {"stop show 1 alone", true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        class CommandWindow& w = testsupport::freshCommandWindow();
        ready(w, 1, "One up", "Monitor 2", photos);
        ready(w, 2, "One up", "Monitor 1", second);
        if (c.startOne) click(w.StartSlideshowBtn);
        if (c.startTwo) click(w.StartSlideshowBtn1);
        ASSERT_EQ(w.isRunning(1), c.startOne);
        ASSERT_EQ(w.isRunning(2), c.startTwo);
        click(w.panel(c.stop).StartSlideshowBtn);
        EXPECT_EQ(w.HideCommandWindowBtn->isEnabled(), c.hideEnabled);
        for (int show : {1, 2})
            if (class SlideShowWindow* open = SlideShowWindowIfOpen(show)) open->Close();
    }

    SCOPED_TRACE("show 1 fails to start while show 2 runs");
    addSets({"Gone"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "Gone", "Monitor 2", photos);
    ready(w, 2, "One up", "Monitor 1", second);
    click(w.StartSlideshowBtn1);
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup WHERE SettingsName = 'Gone'"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    click(w.StartSlideshowBtn);
    ASSERT_FALSE(w.isRunning(1));
    ASSERT_TRUE(w.isRunning(2));
    EXPECT_TRUE(w.HideCommandWindowBtn->isEnabled());
}

TEST_F(PanelTest, HideControlsHidesTheWindowWhileTheShowRuns)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    ASSERT_TRUE(w.HideCommandWindowBtn->isEnabled());
    ASSERT_TRUE(w.HideCommandWindowBtn->isVisible()) << w.HideCommandWindowBtn->Left() << " " << w.Width();
    click(w.HideCommandWindowBtn);
    EXPECT_FALSE(w.Visible());
    EXPECT_NE(SlideShowWindowIfOpen(1), nullptr);
    EXPECT_TRUE(Items::SlideShowRunning);
}

// Hiding the controls never leaves the keyboard with no window: the show started last has it, or
// the other one when that has stopped since.
TEST_F(PanelTest, HideControlsGivesTheKeysToTheShowStartedLast)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    proxiesMade(photos);
    proxiesMade(second);
    struct Case { const char* what; std::vector<int> presses; int withKeys; };
    const Case cases[] = {
        {"show 1, then show 2 started", {1, 2}, 2},
        {"show 2, then show 1 started", {2, 1}, 1},
        {"the show started last stopped since", {1, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        class CommandWindow& w = testsupport::freshCommandWindow();
        ready(w, 1, "One up", "Monitor 2", photos);
        ready(w, 2, "One up", "Monitor 1", second);
        for (int show : c.presses) click(w.panel(show).StartSlideshowBtn);
        // The operator has used the controls meanwhile.
        w.Show();
        ASSERT_TRUE(testsupport::hasKeyboard(&w));
        click(w.HideCommandWindowBtn);
        ASSERT_FALSE(w.Visible());
        class SlideShowWindow* show = SlideShowWindowIfOpen(c.withKeys);
        ASSERT_NE(show, nullptr);
        EXPECT_TRUE(testsupport::hasKeyboard(show));
        ASSERT_TRUE(testsupport::pressKey(Qt::Key_Space));
        EXPECT_EQ(show->Timer1->Mode(), 0) << "space paused it";
        for (int s : {1, 2})
            if (class SlideShowWindow* open = SlideShowWindowIfOpen(s)) open->Close();
    }
}

TEST_F(PanelTest, AStartWhileTheShowsWindowIsOpenRunsTheShowInANewWindow)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    QPointer<class SlideShowWindow> earlier(&SlideShowWindow());   // open, as a show window left behind
    ASSERT_TRUE(earlier->Visible());
    ASSERT_EQ(w.StartSlideshowBtn->Caption(), "Start");

    w.StartSlide1();
    testsupport::runEventsFor(1);
    EXPECT_TRUE(earlier.isNull()) << "the visible window was closed first";
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(Items::SlideShowRunning);
    EXPECT_EQ(show->CurrentDirectory, photos);
    EXPECT_EQ(w.StartSlideshowBtn->Caption(), "Stop");
}

// A folder chosen for a running show: the show is not restarted, but its next screens come from
// the new folder, the one its panel names and its watch follows.
TEST_F(PanelTest, AFolderChosenForARunningShowIsShownFromTheNextTick)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    show->NewArrival.set("99.jpg", dir.filePath("photos/proxy/99.jpg").toStdString());   // still waiting

    QDir(dir.path()).mkpath("evening");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        fixtures::writeFile(dir.filePath(QString("evening/") + name), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::white)));
    platform::SelectFolderScript::enable(true);
    platform::SelectFolderScript::clear();
    platform::SelectFolderScript::queue(dir.filePath("evening").toStdString());
    w.PushButton1->Push();
    ASSERT_NE(intake::SelectFolderWindowIfOpen(), nullptr);
    intake::SelectFolderWindowIfOpen()->NextBtn->Push();
    platform::SelectFolderScript::clear();
    platform::SelectFolderScript::enable(false);

    ASSERT_EQ(SlideShowWindowIfOpen(1), show) << "the show is not restarted";
    EXPECT_EQ(show->Timer1->Mode(), 2);
    EXPECT_EQ(w.DirectoryNameText->Text(), "evening");
    EXPECT_FALSE(show->NewArrival.HasKey("99.jpg")) << "an arrival of the old folder is not featured";
    const QString proxies = QDir::cleanPath(dir.filePath("evening/proxy"));
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        show->Timer1_Action();
        const FolderItem& shown = show->files.at(static_cast<size_t>(show->index));
        EXPECT_EQ(QDir::cleanPath(QString::fromStdString(shown.Parent().AbsolutePath())), proxies);
        EXPECT_TRUE(fixtures::near(fixtures::sample(show->p.image(), show->p.width() / 2, show->p.height() / 2), Qt::white));
    }
}

// The icon shows what the show does: the pause icon while it plays, the play icon while paused.
TEST_F(PanelTest, PlayIconFollowsTheShowsRealState)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    auto showsPlaying = [&] { return !w.panel(1).IsPlaying && samePicture(w.Playbtn->Icon(), ProjectPictures::Pause_Btn()); };
    auto showsPaused = [&] { return w.panel(1).IsPlaying && samePicture(w.Playbtn->Icon(), ProjectPictures::Play_Btn()); };
    EXPECT_TRUE(showsPlaying());

    click(w.Playbtn);
    ASSERT_EQ(show->Timer1->Mode(), 0);
    ASSERT_TRUE(testsupport::waitUntil(showsPaused, 30000));

    // A photo arrives: the rescan plays the paused show again, and the button says so.
    fixtures::writeFile(dir.filePath("photos/05.jpg"), fixtures::makeJpeg(fixtures::flat(300, 200, Qt::white)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return show->Timer1->Mode() == 2; }, 30000)) << "no folder report";
    EXPECT_TRUE(testsupport::waitUntil(showsPlaying, 30000));
    click(w.Playbtn);
    EXPECT_EQ(show->Timer1->Mode(), 0) << "the press pauses the playing show";
    EXPECT_TRUE(testsupport::waitUntil(showsPaused, 30000));

    // Stopped while paused and started again: the new window plays, with the pause icon.
    click(w.StartSlideshowBtn);
    click(w.StartSlideshowBtn);
    show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->Timer1->Mode(), 2);
    EXPECT_TRUE(testsupport::waitUntil(showsPlaying, 30000));

    // The window's own pause key shows on the button too; the next press plays again.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(show, &space);
    EXPECT_EQ(show->Timer1->Mode(), 0);
    EXPECT_TRUE(showsPaused());
    click(w.Playbtn);
    EXPECT_EQ(show->Timer1->Mode(), 2);
    EXPECT_TRUE(testsupport::waitUntil(showsPlaying, 30000));
}

TEST_F(PanelTest, IntervalFieldAndArrowsKeepOneToTenSeconds)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);

    struct Step { const char* typed; int arrow; const char* text; int period; };
    const Step steps[] = {
        {"0", 0, "1", 1000},
        {"25", 0, "10", 10000},
        {"abc", 0, "1", 1000},
        {"7.5", 0, "7.5", 7500},
        {"2.5", 0, "2.5", 2500},
        {"3", -1, "2", 2000},
        {"2.5", -1, "1.5", 1500},
        {"10", +1, "10", 10000},
        {"1", -1, "1", 1000},
        {"0", -1, "1", 1000},      // typed, focus still in the field, then the lower arrow
        {"15", +1, "10", 10000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.typed) + " " + std::to_string(s.arrow));
        w.SlideSpeedText->setText(s.typed);
        if (s.arrow == 0) w.IntervalLostFocus(1);
        else if (s.arrow > 0) QTest::mouseClick(w.SlideSpeedArrows, Qt::LeftButton, {}, QPoint(6, 2));
        else QTest::mouseClick(w.SlideSpeedArrows, Qt::LeftButton, {}, QPoint(6, 20));
        EXPECT_EQ(w.SlideSpeedText->Text(), s.text);
        EXPECT_EQ(show->Timer1->Period(), s.period);
    }
}

TEST_F(PanelTest, IntervalFieldWithoutAShowOnlyChangesTheText)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.SlideSpeedText->setText("0.2");
    w.IntervalLostFocus(1);
    EXPECT_EQ(w.SlideSpeedText->Text(), "1");
    EXPECT_EQ(SlideShowWindowIfOpen(1), nullptr);
}

// Previous (the button, or the show's left arrow) shows the screen before the one on show, in every
// layout: back over the pages Next showed, and from the first page to the last one, the one Next
// shows last before it starts again (here, seven photos: a page that may hold fewer than the others).
TEST_F(PanelTest, PreviousShowsThePageBeforeInEveryLayout)
{
    QDir(dir.path()).mkpath("seven");
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white};
    for (int i = 0; i < 7; ++i)
        fixtures::writeFile(dir.filePath(QString("seven/%1.jpg").arg(i + 1)), fixtures::makeJpeg(fixtures::flat(300, 200, colours[i])));
    const FolderItem seven(dir.filePath("seven").toStdString());
    proxiesMade(seven);
    // On monitor 2 (1280 x 1024): two per row at shrink 10 lays one row, at shrink 30 three rows.
    const struct { const char* set; int columns, rows, shrink, pages; } layouts[] = {
        {"One photo", 1, 1, 10, 7},
        {"Two per row", 2, 1, 10, 4},
        {"Two per row, three rows", 2, 1, 30, 2},
        {"Three per row, one row", 3, 1, 10, 3},
        {"Three per row, two rows", 3, 2, 10, 2},
    };
    for (const auto& l : layouts) {
        SettingsRow row = setNamed(l.set, l.columns);
        row.Rows = l.rows;
        row.Shrink = l.shrink;
        ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, row));
    }
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());

    for (const auto& l : layouts) {
        for (const bool arrow : {false, true}) {
            SCOPED_TRACE(std::string(l.set) + (arrow ? ", left arrow" : ", Previous button"));
            testsupport::closeShowsAndOperator();
            class CommandWindow& w = CommandWindow();
            ready(w, 1, l.set, "Monitor 2", seven);
            click(w.StartSlideshowBtn);
            class SlideShowWindow* show = SlideShowWindowIfOpen(1);
            ASSERT_NE(show, nullptr);
            click(w.Playbtn);   // paused: only the operator steps
            auto previous = [&] {
                if (!arrow) return click(w.PrevBtn);
                ASSERT_TRUE(testsupport::hasKeyboard(show));
                ASSERT_TRUE(testsupport::pressKey(Qt::Key_Left));
            };

            // The pages as Next shows them, up to the one that holds the last photo (a grid leaves
            // the index past it when its page ends early).
            std::vector<QImage> pages{show->p.image()};
            while (show->index < static_cast<int>(show->files.size()) - 1 && pages.size() < 10) {
                click(w.NextBtn);
                pages.push_back(show->p.image());
            }
            ASSERT_EQ(static_cast<int>(pages.size()), l.pages);
            for (size_t i = 1; i < pages.size(); ++i) ASSERT_FALSE(pages[i] == pages[i - 1]) << "page " << i;

            for (int page = l.pages - 2; page >= 0; --page) {
                previous();
                EXPECT_TRUE(show->p.image() == pages[static_cast<size_t>(page)]) << "back to page " << page + 1;
            }
            previous();
            // One photo a screen: the first step back lands on the list's empty entry and shows
            // nothing new, as a step on from the last photo does; a grid has no page there.
            if (l.columns == 1) {
                EXPECT_TRUE(show->p.image() == pages.front());
                previous();
            }
            EXPECT_TRUE(show->p.image() == pages.back()) << "from the first page to the last";

            // And on from there as before: the list's empty entry (nothing new), then the first page.
            click(w.NextBtn);
            EXPECT_TRUE(show->p.image() == pages.back());
            click(w.NextBtn);
            EXPECT_TRUE(show->p.image() == pages.front());
        }
    }
}

TEST_F(PanelTest, PortraitBoxesSetTheShowsFlag)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    w.Portrait1->setValue(true);
    EXPECT_TRUE(Items::PortraitRotate1);
    EXPECT_FALSE(Items::PortraitRotate2);
    click(w.Portrait2);
    EXPECT_TRUE(Items::PortraitRotate2);
    w.Portrait1->setValue(false);
    EXPECT_FALSE(Items::PortraitRotate1);
}

TEST_F(PanelTest, MonitorChoiceMovesTheOtherShowOffTheSameMonitor)
{
    addSets({"One up"});
    const FolderItem second = photoFolder("second", 2);
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    ready(w, 2, "One up", "Monitor 1", second);
    click(w.StartSlideshowBtn);
    click(w.StartSlideshowBtn1);
    ASSERT_TRUE(w.isRunning(1) && w.isRunning(2));

    // Both run; show 1 takes show 2's monitor: show 2 moves next to it.
    pick(w.MonitorPop, "Monitor 1");
    EXPECT_EQ(w.Slideshow, 1);
    EXPECT_EQ(w.Slideshow1, 2);
    EXPECT_EQ(w.MonitorPop1->Text(), "Monitor 2");
    EXPECT_EQ(SlideShowWindowIfOpen(1)->geometry().topLeft(), QPoint(platform::Screen(0)->Left, platform::Screen(0)->Top));
    EXPECT_EQ(SlideShowWindowIfOpen(2)->geometry().topLeft(), QPoint(platform::Screen(1)->Left, platform::Screen(1)->Top));
    EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled()) << "the moved panel's Start rule ran";

    // Choosing the placeholder while running neither moves the show nor takes its Stop button.
    pick(w.MonitorPop, "Select a Monitor...");
    EXPECT_EQ(w.Slideshow, 1);
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled());
}

// A refill (after a save in the editor or the wizard, or the manager's Ok) keeps each list on the
// set it showed while that set is stored, so the panels, the running shows and the saved start-up
// state agree. A set that is gone leaves its list on the first row; a running show keeps its Stop.
TEST_F(PanelTest, RefillKeepsEachListOnItsSetWhileTheSetIsStored)
{
    addSets({"One up", "Other"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    click(w.StartSlideshowBtn);
    ready(w, 2, "Other", "Monitor 1", photos);
    ASSERT_TRUE(w.StartSlideshowBtn1->isEnabled());

    addSets({"Added"});
    w.PopulateSettingsList();
    EXPECT_EQ(w.SettingsPop->Text(), "One up");
    EXPECT_EQ(w.SettingsPop2->Text(), "Other");
    EXPECT_GE(w.SettingsPop->FindRow("Added"), 0);
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled()) << "Stop stays usable";
    EXPECT_TRUE(w.StartSlideshowBtn1->isEnabled()) << "a stopped panel keeps its Start";

    // The manager's row picked before the refill: the list comes back to the set chosen before it.
    w.SettingsPop->setListIndex(w.SettingsPop->FindRow("Add/Remove..."));
    ASSERT_NE(SettingsDeleteWindowIfOpen(), nullptr);
    SettingsDeleteWindowIfOpen()->Close();
    w.PopulateSettingsList();
    EXPECT_EQ(w.SettingsPop->Text(), "One up");

    // A renamed set is still the set the panel showed.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("UPDATE Setup SET SettingsName = 'Renamed' WHERE SettingsName = 'Other'"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    w.PopulateSettingsList();
    EXPECT_EQ(w.SettingsPop2->Text(), "Renamed");

    // Both sets gone.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Setup WHERE SettingsName <> 'Added'"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    w.PopulateSettingsList();
    EXPECT_EQ(w.SettingsPop->ListIndex(), 0);
    EXPECT_EQ(w.SettingsPop2->ListIndex(), 0);
    EXPECT_TRUE(w.StartSlideshowBtn->isEnabled()) << "a running show can always be stopped";
    EXPECT_FALSE(w.StartSlideshowBtn1->isEnabled()) << "a stopped panel waits for a set again";
}

TEST_F(PanelTest, PreviewRepaintDrawsShowOnesScreenOnlyWhileItRuns)
{
    addSets({"One up"});
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);
    const QImage stopped = w.PreviewCanvas->grab().toImage();
    click(w.StartSlideshowBtn);
    class SlideShowWindow* show = SlideShowWindowIfOpen(1);
    ASSERT_NE(show, nullptr);
    w.PreviewCanvas->ClearDrawing();   // what the show drew is gone: the repaint alone draws
    const QImage running = w.PreviewCanvas->grab().toImage();
    EXPECT_NE(running, stopped);
    EXPECT_TRUE(fixtures::near(QColor(running.pixel(175, 110)),
                               fixtures::sample(show->p.image(), show->p.width() / 2, show->p.height() / 2)))
        << "the middle of the preview is the middle of the screen";
    show->p = platform::Picture();
    EXPECT_EQ(w.PreviewCanvas->grab().toImage(), stopped) << "no screen yet: only the backdrop";
}

// A photo the show cannot use is logged once, not at every pass; again only once it has changed.
TEST_F(PanelTest, APhotoThatCannotBeShownIsLoggedOncePerChange)
{
    addSets({"One up"});
    const QString bad = dir.filePath("photos/02.jpg");
    fixtures::writeFile(bad, "not a photo");
    class CommandWindow& w = testsupport::freshCommandWindow();
    ready(w, 1, "One up", "Monitor 2", photos);

    static QStringList skipped;
    skipped.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.startsWith("Photo skipped")) skipped << text;
    });
    auto passes = [&](int count) {
        for (int i = 0; i < count * 4; ++i) click(w.NextBtn);
    };
    click(w.StartSlideshowBtn);
    passes(3);
    const int afterThreePasses = skipped.size();
    fixtures::writeFile(bad, "still not a photo, and longer");
    passes(2);
    qInstallMessageHandler(previous);

    EXPECT_EQ(afterThreePasses, 1) << skipped.join("\n").toStdString();
    ASSERT_EQ(skipped.size(), 2) << skipped.join("\n").toStdString();
    for (const QString& line : skipped) EXPECT_TRUE(line.contains("02.jpg")) << line.toStdString();
}
