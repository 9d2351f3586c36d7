/*
 * Opens the operator's control window afresh in each test and compares what it shows with tables
 * of expected texts, pictures, states and places. The window has two matching panels, one per
 * show, and the tables name the controls in pairs so that one row can check both. Most checks read
 * the window just after it opens. The width toggle works through a timer, so that test has to wait
 * for the new width before it looks at positions.
 */
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "support/ControlText.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"

namespace {

std::vector<std::string> rowsOf(const platform::PopupMenu* pop)
{
    std::vector<std::string> rows;
    // A separator is written as "-" so that a menu can be compared as one list, with its dividing
    // lines in their places.
    for (int i = 0; i < pop->RowCount(); ++i) rows.push_back(pop->IsSeparator(i) ? "-" : pop->RowText(i));
    return rows;
}

using testsupport::projectPicture;
using testsupport::samePicture;
using testsupport::shownPicture;
using testsupport::shownText;

class CommandWindowTest : public ::testing::Test {
protected:
    // Items holds static values that outlast a window, so each test starts from their defaults and
    // not from what the last test left.
    void SetUp() override { Items::Reset(); }
    void TearDown() override { testsupport::closeCommandWindow(); }
};

}

TEST_F(CommandWindowTest, OpensWideWithBothPanelsOnTwoScreens)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    EXPECT_EQ(w.Title(), "Pellucarte™ Controls");
    const Qt::WindowFlags frame = w.windowFlags();
    EXPECT_TRUE(frame.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(frame.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w.Width(), 779);
    EXPECT_EQ(w.Height(), 467);
    EXPECT_EQ(w.Left(), 2);
    EXPECT_EQ(w.Top(), 40);
    EXPECT_EQ(w.Slideshow, 2);
    EXPECT_EQ(w.Slideshow1, 1);
    // The prompt takes row 0, so Monitor 1 is at row 1 and Monitor 2 at row 2. ListIndex 0
    // therefore means that no monitor has been chosen.
    const std::vector<std::string> monitors = {"Select a Monitor...", "Monitor 1", "Monitor 2"};
    EXPECT_EQ(rowsOf(w.MonitorPop), monitors);
    EXPECT_EQ(rowsOf(w.MonitorPop1), monitors);
    EXPECT_EQ(w.MonitorPop->ListIndex(), 0);
    EXPECT_EQ(w.MonitorPop1->ListIndex(), 0);
    EXPECT_TRUE(w.MonitorPop->Visible());
    EXPECT_TRUE(w.ResizeBtn->Visible());
    // The help tag names what the next press will do, not the present state: a window that shows
    // both panels offers the single one.
    EXPECT_EQ(w.ResizeBtn->HelpTag(), "Show Single Slideshow Controls");
    EXPECT_EQ(Items::MaxThumbSize1, 1400);
    EXPECT_EQ(Items::CompressionSet1, 100);
    EXPECT_EQ(Items::MaxThumbSize2, 1400);
    EXPECT_EQ(Items::CompressionSet2, 100);
}

TEST_F(CommandWindowTest, PanelsStartStopped)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    for (int show : {1, 2}) {
        SCOPED_TRACE(show);
        ShowPanel& p = w.panel(show);
        // The controls are of different classes, so the list has to name their common base for the
        // compiler to build it.
        for (platform::Control* off : std::initializer_list<platform::Control*>{
                 p.Playbtn, p.PrevBtn, p.NextBtn, p.SlideSpeedArrows, p.StartSlideshowBtn})
            EXPECT_FALSE(off->Enabled()) << off->Name();
        // Enabled() is the control's own answer and isEnabled() is Qt's. Both are asked, so a
        // control that only reports itself as disabled would be caught.
        EXPECT_FALSE(p.Playbtn->isEnabled());
        EXPECT_FALSE(p.IsPlaying);
        // A stopped panel carries the Pause picture. The second check shows that samePicture can
        // tell the two icons apart, without which the first would prove little.
        EXPECT_TRUE(samePicture(p.Playbtn->Icon(), projectPicture("Pause_Btn")));
        EXPECT_FALSE(samePicture(p.Playbtn->Icon(), projectPicture("Play_Btn")));
        EXPECT_TRUE(samePicture(p.PreviewCanvas->Backdrop(), projectPicture("Pellucarte_No_Preview")));
        EXPECT_EQ(p.StartSlideshowBtn->Caption(), "Start");
        EXPECT_FALSE(p.StartSlideshowBtn->Default());
        EXPECT_EQ(p.DirectoryNameText->Text(), "Not Selected");
        EXPECT_EQ(p.SlideSpeedText->Text(), "3");
        EXPECT_FALSE(p.Portrait->Value());
        EXPECT_FALSE(p.FileUpdateText->Visible());
        EXPECT_FALSE(p.FileUpdateWheel->Visible());
    }
    EXPECT_FALSE(w.HideCommandWindowBtn->Enabled());
    EXPECT_TRUE(w.PushButton2->Enabled());
    EXPECT_FALSE(w.UpdateText->Visible());
}

// Every control as the window shows it once opened on two screens: caption, help tag, icon or
// backdrop, enabled, visible. Show 2's twin shows the same as show 1's control.
TEST_F(CommandWindowTest, EveryControlShowsWhatItsTableSays)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    // A row stands for show 1's control and its twin in show 2. Controls that exist once have a
    // null twin. A null picture means that the control may show none.
    const struct {
        const char* name;
        const char* twin;
        const char* text;
        const char* helpTag;
        const char* picture;
        bool enabled, visible;
    } controls[] = {
        {"GroupBox1", "GroupBox2", "", "", nullptr, true, true},
        {"PreviewCanvas", "PreviewCanvas1", "", "", "Pellucarte_No_Preview", true, true},
        {"SlideSpeedText", "SlideSpeedText1", "3", "Change slideshow interval.", nullptr, true, true},
        {"SlideSpeedArrows", "SlideSpeedArrows1", "", "Click to change slideshow interval.", nullptr, false, true},
        {"MonitorPop", "MonitorPop1", "Select a Monitor...", "", nullptr, true, true},
        {"PrevBtn", "PrevBtn1", "", "Previous Page", "Prev_Btn", false, true},
        {"Playbtn", "Playbtn1", "", "Play/Pause Slideshow", "Pause_Btn", false, true},
        {"NextBtn", "NextBtn1", "", "Next Page", "Next_Btn", false, true},
        {"SlideshowGroup", "SlideShow1Group", "", "", nullptr, true, true},
        {"StaticText2", "StaticText3", "SlideShow Folder:", "", nullptr, true, true},
        {"DirectoryNameText", "DirectoryNameText1", "Not Selected", "", nullptr, true, true},
        {"PushButton1", "PushButton3", "Select...", "Select the source of your slideshow.", nullptr, true, true},
        {"SettingsPop", "SettingsPop2", "Select Slideshow Settings...", "Select a slideshow preset.", nullptr, true, true},
        {"StartSlideshowBtn", "StartSlideshowBtn1", "Start", "Start the slideshow.", nullptr, false, true},
        {"Portrait1", "Portrait2", "Portrait Display", "", nullptr, true, true},
        {"FileUpdateText", "FileUpdateText1", "Updating Files", "", nullptr, true, false},
        {"FileUpdateWheel", "FileUpdateWheel1", "", "", nullptr, true, false},
        // Two screens: the Open shows the width toggle, set for narrowing.
        {"ResizeBtn", nullptr, "", "Show Single Slideshow Controls", "Contract", true, true},
        {"HideCommandWindowBtn", nullptr, "Hide Controls", "Hide the control window.", nullptr, false, true},
        {"PushButton2", nullptr, "Create Slideshow Settings...", "Create a new slideshow preset.", nullptr, true, true},
        {"UpdateText", nullptr, "Pellucarte Update is Available!", "", nullptr, true, false},
    };
    for (const auto& row : controls) {
        for (const char* name : {row.name, row.twin}) {
            if (!name) continue;
            SCOPED_TRACE(name);
            const platform::Control* c = w.control(name);
            // A wrong name in the table ends the test here, before the null pointer is used below.
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(shownText(c), row.text);
            EXPECT_EQ(c->HelpTag(), row.helpTag);
            const platform::Picture* picture = shownPicture(c);
            if (row.picture) {
                ASSERT_NE(picture, nullptr);
                EXPECT_TRUE(samePicture(*picture, projectPicture(row.picture))) << row.picture;
            } else if (picture) {
                // Some controls can hold a picture but have none set. For them shownPicture gives
                // a picture that must be null, while for the others it gives no pointer at all.
                EXPECT_TRUE(picture->isNull());
            }
            EXPECT_EQ(c->Enabled(), row.enabled);
            EXPECT_EQ(c->Visible(), row.visible);
        }
    }
    for (const char* label : {"FileUpdateText", "FileUpdateText1", "UpdateText"}) {
        const QWidget* l = w.control(label)->asWidget();
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(201, 0, 0)) << label;
    }
    EXPECT_TRUE(w.FileUpdateText->asWidget()->font().bold());
    EXPECT_TRUE(w.UpdateText->asWidget()->font().underline());
}

TEST_F(CommandWindowTest, ShowTwosPanelSitsWhereItsTableSays)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    // Show 2's controls mostly repeat show 1's places 389 pixels to the right: PreviewCanvas is at
    // 20 and PreviewCanvas1 at 409, Portrait1 at 28 and Portrait2 at 417. The two remarks in the
    // table mark places that break the pattern, so they must not be evened out.
    const struct { const char* name; int left, top, width, height; } places[] = {
        {"GroupBox2", 399, 24, 368, 379},          // one pixel less than the rest of the panel
        {"PreviewCanvas1", 409, 33, 350, 219},
        {"SlideSpeedArrows1", 440, 256, 13, 23},
        {"MonitorPop1", 474, 255, 153, 20},
        {"Playbtn1", 696, 256, 20, 19},
        {"SlideShow1Group", 409, 284, 350, 110},
        {"DirectoryNameText1", 533, 297, 134, 20},
        {"StartSlideshowBtn1", 671, 330, 80, 20},
        {"Portrait2", 417, 361, 197, 20},          // one pixel higher than Portrait1
        {"FileUpdateText1", 533, 2, 99, 18},
        {"FileUpdateWheel1", 637, 3, 16, 16},
        {"PreviewCanvas", 20, 33, 350, 219},
        {"Portrait1", 28, 362, 197, 20},
    };
    for (const auto& p : places) {
        const platform::Control* c = w.control(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->Left(), p.left) << p.name;
        EXPECT_EQ(c->Top(), p.top) << p.name;
        // Left and Top are what the control reports. mapTo asks Qt where the widget really lies in
        // the window's content, which would differ if a control inside a group were placed
        // relative to that group.
        EXPECT_EQ(c->asWidget()->mapTo(w.content(), QPoint(0, 0)), QPoint(p.left, p.top)) << p.name;
        EXPECT_EQ(c->Width(), p.width) << p.name;
        EXPECT_EQ(c->Height(), p.height) << p.name;
    }
}

TEST_F(CommandWindowTest, WidthToggleMovesTheRightAnchoredControls)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    struct Step { int width; const char* tag; int resize, hide, create, update; };
    // The window opens wide, so the first press narrows it. Going wide and narrow again shows that
    // positions return exactly and do not drift. Each control keeps its distance from the right
    // edge: ResizeBtn is 26 pixels short of it both times, 779 - 753 and 390 - 364. The other
    // three also move by 389, the difference of the two widths.
    const Step steps[] = {
        {390, "Show Dual Slideshow Controls", 364, 65, 186, 108},
        {779, "Show Single Slideshow Controls", 753, 454, 575, 497},
        {390, "Show Dual Slideshow Controls", 364, 65, 186, 108},
    };
    EXPECT_EQ(w.ResizeBtn->Left(), 753);
    for (const Step& s : steps) {
        w.ResizeBtn->Push();
        // Push() only starts the change. If the width were already new here, the resize would have
        // run inside the button's own action.
        EXPECT_NE(w.Width(), s.width) << "the toggle waits for its timer";
        // The positions below mean something only at the new width, so a timeout ends the test at
        // this point.
        ASSERT_TRUE(testsupport::waitUntil([&] { return w.Width() == s.width; }, 30000));
        EXPECT_EQ(w.ResizeBtn->HelpTag(), s.tag);
        EXPECT_EQ(w.ResizeBtn->Left(), s.resize);
        EXPECT_EQ(w.HideCommandWindowBtn->Left(), s.hide);
        EXPECT_EQ(w.PushButton2->Left(), s.create);
        EXPECT_EQ(w.UpdateText->Left(), s.update);
        EXPECT_EQ(w.Height(), 467);
    }
}

TEST_F(CommandWindowTest, ScreenshotOfBothPanels)
{
    class CommandWindow& w = testsupport::freshCommandWindow();
    // These three start hidden and are shown here so that the saved picture includes them.
    w.UpdateText->setVisible(true);
    w.FileUpdateText->setVisible(true);
    w.FileUpdateWheel->setVisible(true);
    // Showing a widget only queues its layout and painting, so events run for a moment before the
    // picture is taken.
    testsupport::runEventsFor(50);
    const QImage shot = w.grab().toImage();
    // grab() gives device pixels, so 779 holds only on a screen with one device pixel per unit.
    EXPECT_EQ(shot.width(), 779);
    // mkpath also succeeds when the folder is already there, so repeated runs can write to the
    // same place.
    ASSERT_TRUE(QDir().mkpath(PEL_TEST_ARTIFACTS));
    EXPECT_TRUE(shot.save(QString(PEL_TEST_ARTIFACTS) + "/operator_window_two_panels.png"));
}
