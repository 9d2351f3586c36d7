/*
 * Drives the platform controls as real Qt widgets and checks which callbacks run, what the
 * controls report back, and how they place, shrink and paint themselves. Every test builds its own
 * windows, then acts either through setters, as program code does, or through clicks and key
 * events, as a user does. Handlers append to local vectors or bump counters, which are then
 * compared with the exact expected sequence, so a missing, repeated or misordered call fails.
 * Tests that depend on focus, on mouse delivery through the window or on fitting at show time must
 * show the window before they check. A QApplication has to exist before the tests start, as Qt
 * cannot create widgets without one.
 */
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"

using namespace platform;

namespace {

// One window with a pop-up, a check box and a slider whose change handlers record what they see.
struct ChangeFixture {
    // Parent of the three controls below. They are created with new and not deleted here, because
    // Qt deletes child widgets together with their parent.
    QWidget window;
    PopupMenu* pop;
    CheckBox* box;
    Slider* slider;
    std::vector<std::string> popSeen;   // Text() inside each Change
    std::vector<bool> boxSeen;
    std::vector<int> sliderSeen;

    ChangeFixture()
    {
        pop = new PopupMenu(&window, "Pop", 10, 10, 150, 20);
        box = new CheckBox(&window, "Box", 10, 40, 150, 20, "Portrait Display");
        slider = new Slider(&window, "Slider", 10, 70, 150, 20, 0, 50, 10);
        refill();
        // The starting row is chosen before onChange is attached, so popSeen is still empty when a
        // case begins.
        pop->setListIndex(0);
        // The handlers capture this, so a fixture must stay where it was built; its QWidget member
        // already rules out copying.
        pop->onChange = [this] { popSeen.push_back(pop->Text()); };
        box->onAction = [this] { boxSeen.push_back(box->Value()); };
        slider->onValueChanged = [this] { sliderSeen.push_back(slider->Value()); };
    }
    // Gives the row numbers the cases rely on: 0 the prompt, 1 a separator, 2 Alpha, 3 Beta, 4 a
    // separator, 5 Add/Remove. Six rows in all, so index 6 is the first one out of range.
    // Refilling also drops the selection, and does so without running onChange.
    void refill()
    {
        pop->DeleteAllRows();
        pop->AddRow("Select Slideshow Settings...");
        pop->AddSeparator();
        pop->AddRow("Alpha");
        pop->AddRow("Beta");
        pop->AddSeparator();
        pop->AddRow("Add/Remove...");
    }
};

// One scenario: act runs on a fresh fixture, and the three vectors are the complete expected
// records. An empty vector therefore asserts silence, which also catches a control that reacts to
// a change in another one.
struct ChangeCase {
    const char* name;
    std::function<void(ChangeFixture&)> act;
    std::vector<std::string> popSeen;
    std::vector<bool> boxSeen;
    std::vector<int> sliderSeen;
};

}

TEST(Controls, ChangeEventsRunOncePerRealChange)
{
    // For the pop-up, setListIndex stands for code and setCurrentIndex for the user's pick; both
    // report a change only if the row differs. After a refill nothing is selected, so the first
    // setListIndex(0) is a change and the second is not, giving one record. The slider runs from 0
    // to 50 and starts at 10: setting 500 pins it to 50 and reports once, and 51 pins to 50 again,
    // which is no change.
    const std::vector<ChangeCase> cases = {
        {"pop-up: code selects another row", [](ChangeFixture& f) { f.pop->setListIndex(2); }, {"Alpha"}, {}, {}},
        {"pop-up: code selects the selected row", [](ChangeFixture& f) { f.pop->setListIndex(0); }, {}, {}, {}},
        {"pop-up: the user picks a row", [](ChangeFixture& f) { f.pop->setCurrentIndex(3); }, {"Beta"}, {}, {}},
        {"pop-up: user pick, then code sets the same row",
         [](ChangeFixture& f) { f.pop->setCurrentIndex(3); f.pop->setListIndex(3); }, {"Beta"}, {}, {}},
        {"pop-up: clearing and adding rows fire nothing", [](ChangeFixture& f) { f.refill(); }, {}, {}, {}},
        {"pop-up: row 0 after a refill fires once although row 0 was selected before",
         [](ChangeFixture& f) { f.refill(); f.pop->setListIndex(0); f.pop->setListIndex(0); },
         {"Select Slideshow Settings..."}, {}, {}},
        {"pop-up: an index beyond the rows changes nothing", [](ChangeFixture& f) { f.pop->setListIndex(6); }, {}, {}, {}},
        {"pop-up: a disabled list still runs its handler for code",
         [](ChangeFixture& f) { f.pop->setEnabled(false); f.pop->setListIndex(5); }, {"Add/Remove..."}, {}, {}},
        {"pop-up: handlers may set another row from inside",
         [](ChangeFixture& f) {
             // Replaces the fixture's handler with one that changes the row while it runs. It
             // records the text before moving on, so "Add/Remove..." comes ahead of the nested
             // call's "Alpha". The test for row 5 ends the recursion: the nested call sees row 2
             // and sets nothing.
             f.pop->onChange = [&f] {
                 f.popSeen.push_back(f.pop->Text());
                 if (f.pop->ListIndex() == 5) f.pop->setListIndex(2);
             };
             f.pop->setListIndex(5);
         },
         {"Add/Remove...", "Alpha"}, {}, {}},
        {"check box: code sets a new value", [](ChangeFixture& f) { f.box->setValue(true); }, {}, {true}, {}},
        {"check box: code sets the same value", [](ChangeFixture& f) { f.box->setValue(false); }, {}, {}, {}},
        {"check box: a disabled box still runs its handler for code",
         [](ChangeFixture& f) { f.box->setEnabled(false); f.box->setValue(true); f.box->setValue(true); }, {}, {true}, {}},
        {"check box: a click", [](ChangeFixture& f) { f.box->click(); f.box->click(); }, {}, {true, false}, {}},
        {"slider: code sets a new value", [](ChangeFixture& f) { f.slider->setValue(20); }, {}, {}, {20}},
        {"slider: code sets the same value", [](ChangeFixture& f) { f.slider->setValue(10); }, {}, {}, {}},
        {"slider: a value beyond the range is pinned, once",
         [](ChangeFixture& f) { f.slider->setValue(500); f.slider->setValue(51); }, {}, {}, {50}},
        {"slider: below the range", [](ChangeFixture& f) { f.slider->setValue(-3); }, {}, {}, {0}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for every case, so the selection, the values and the records of one case
        // cannot leak into the next.
        ChangeFixture f;
        c.act(f);
        EXPECT_EQ(f.popSeen, c.popSeen);
        EXPECT_EQ(f.boxSeen, c.boxSeen);
        EXPECT_EQ(f.sliderSeen, c.sliderSeen);
    }
}

TEST(Controls, PopupRowsCountSeparatorsAndSearchSkipsThem)
{
    QWidget window;
    // Rows end up as 0 prompt, 1 separator, 2 quoted text, 3 dup, 4 DUP, 5 separator, 6
    // Add/Remove. Separators take an index of their own, hence a row count of 7.
    PopupMenu pop(&window, "Pop", 0, 0, 100, 20);
    pop.AddRow("Select Slideshow Settings...");
    pop.AddSeparator();
    pop.AddRow("It's \"quoted\"");
    pop.AddRow("dup");
    pop.AddRow("DUP");
    pop.AddSeparator();
    pop.AddRow("Add/Remove...");

    EXPECT_EQ(pop.RowCount(), 7);
    EXPECT_EQ(pop.ListIndex(), -1) << "adding rows selects none";
    EXPECT_EQ(pop.Text(), "");
    EXPECT_TRUE(pop.IsSeparator(1));
    EXPECT_EQ(pop.RowText(1), "");
    EXPECT_EQ(pop.RowText(6), "Add/Remove...");
    // Index 7 is one past the last row and reads as empty text, just like a separator. Empty text
    // alone therefore does not prove that a row is a separator; IsSeparator does.
    EXPECT_EQ(pop.RowText(7), "");

    // Matching ignores case and compares the whole row text. "Dup" matches rows 3 and 4 and yields
    // 4. A separator's text is empty too, yet searching for an empty string must give -1.
    const struct { const char* text; int row; } searches[] = {
        {"", -1},                              // an empty saved name must not pick a separator
        {"it's \"QUOTED\"", 2},
        {"Dup", 4},                            // the last match wins
        {"add/remove...", 6},
        {"Missing", -1},
    };
    for (const auto& s : searches) EXPECT_EQ(pop.FindRow(s.text), s.row) << s.text;
}

TEST(Controls, NestedControlsTakeWindowRelativePositions)
{
    QWidget window;
    GroupBox outer(&window, "GroupBox1", 11, 24, 368, 379);
    GroupBox inner(&outer, "SlideshowGroup", 20, 284, 350, 110);
    Label label(&inner, "StaticText2", 28, 297, 116, 20, "SlideShow Folder:");

    // The constructor takes window coordinates, while Qt positions a child inside its parent. The
    // difference to the inner group is 28 - 20 = 8 across and 297 - 284 = 13 down.
    EXPECT_EQ(label.pos(), QPoint(8, 13)) << "placed in its parent's coordinates";
    EXPECT_EQ(label.Left(), 28);
    EXPECT_EQ(label.Top(), 297);
    EXPECT_EQ(label.mapTo(&window, QPoint(0, 0)), QPoint(28, 297));
    // Moving the outer group from 11 to 400 carries its contents along by 389. Left() must follow,
    // giving 417, so it cannot just repeat the number passed to the constructor.
    outer.setLeft(400);
    EXPECT_EQ(label.Left(), 28 + 389);
}

TEST(Controls, ReleaseActsWhereverTheMouseIsReleased)
{
    QWidget window;
    window.resize(400, 300);
    PushButton button(&window, "PushButton2", 186, 227, 193, 20, "Create Slideshow Settings...");
    Label link(&window, "UpdateText", 108, 246, 212, 20, "Pellucarte Update is Available!");
    // Shared by the push button and the sticky bevel button, so a single zero check covers both.
    int actions = 0;
    std::vector<std::string> ups;
    button.onAction = [&] { ++actions; };
    // Returning true claims the press: the control then skips its own action and reports the
    // release through onMouseUp, wherever the mouse is by then.
    button.onMouseDown = [](int, int) { return true; };
    button.onMouseUp = [&](int, int) { ups.push_back("button"); };
    link.onMouseDown = [](int, int) { return true; };
    link.onMouseUp = [&](int, int) { ups.push_back("label"); };
    BevelButton bevel(&window, "Playbtn", 20, 20, 20, 19);
    bevel.setSticky(true);
    bevel.onAction = [&] { ++actions; };
    bevel.onMouseDown = [](int, int) { return true; };
    bevel.onMouseUp = [&](int, int) { ups.push_back("bevel"); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));

    // Pressed on the control, released far away over another part of the window. A claimed
    // button stays shown pressed while the mouse is off it.
    QWindow* handle = window.windowHandle();
    // Events go to the native window rather than to a widget, so Qt itself finds the control under
    // the mouse and keeps sending it the moves and the release. The point 200, 235 lies inside the
    // push button, which spans 186 to 379 across and 227 to 247 down.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(200, 235));
    EXPECT_TRUE(button.isDown());
    QTest::mouseMove(handle, QPoint(5, 5));
    EXPECT_TRUE(button.isDown());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button.isDown());
    // This point is on the label, below and to the left of the push button.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(150, 250));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(390, 10));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(25, 25));
    EXPECT_TRUE(bevel.isDown());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(390, 290));
    EXPECT_FALSE(bevel.isDown());

    EXPECT_EQ(ups, (std::vector<std::string>{"button", "label", "bevel"}));
    EXPECT_EQ(actions, 0) << "a claimed press does no action of the button's own";
    EXPECT_FALSE(bevel.Value()) << "a claimed press does not flip a sticky button";

    // Without a claim the button acts as usual, and only on a release over it.
    button.onMouseDown = nullptr;
    // With onMouseDown cleared nothing claims the press, so a release at 5, 5 cancels the action
    // and the count stays at 0 until the full click below.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(200, 235));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions, 0);
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(200, 235));
    EXPECT_EQ(actions, 1);
}

// A click never takes the keyboard focus from the field: not on the arrows or a bevel button (which
// never take it), nor on a push button, a check box or a pop-up menu (which take it from Tab only).
TEST(Controls, ClicksOnArrowsButtonsBoxesAndMenusLeaveTheFocusInTheField)
{
    QWidget window;
    window.resize(200, 100);
    TextField field(&window, "SlideSpeedText", 20, 20, 26, 22, "3");
    UpDownArrows arrows(&window, "SlideSpeedArrows", 51, 20, 13, 23);
    BevelButton bevel(&window, "Playbtn", 80, 20, 20, 19);
    PushButton other(&window, "Other", 120, 20, 60, 20, "Other");
    CheckBox box(&window, "Portrait1", 20, 60, 150, 20, "Portrait Display");
    PopupMenu menu(&window, "MonitorPop", 20, 80, 150, 20);
    menu.AddRow("Select a Monitor...");
    menu.AddRow("Monitor 1");
    int lost = 0, up = 0, down = 0, pressed = 0, otherPressed = 0;
    // Counts every loss, so a focus that leaves the field and comes back is still noticed,
    // although hasFocus would be true again at the end.
    field.onLostFocus = [&] { ++lost; };
    arrows.onUp = [&] { ++up; };
    arrows.onDown = [&] { ++down; };
    bevel.onAction = [&] { ++pressed; };
    other.onAction = [&] { ++otherPressed; };
    window.show();
    // hasFocus is true only in the active window, so the window must be active before the field is
    // given the focus.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    field.SetFocus();
    ASSERT_TRUE(field.hasFocus());

    // The arrows are 23 pixels high: y 3 falls in the upper half and y 20 in the lower. One click
    // up and two down give different counts, so swapped halves would show.
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(6, 3));
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(6, 20));
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(6, 20));
    QTest::mouseClick(&bevel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&other, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseClick(&menu, Qt::LeftButton);
    // The click opened the list of rows. It has to be closed before the main window can be active
    // again and the focus can be checked.
    menu.hidePopup();
    QApplication::setActiveWindow(&window);   // the list's window gone, the window is active again
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(otherPressed, 1);
    EXPECT_TRUE(box.Value());
    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(lost, 0);

    // Tab reaches the push button, the box and the menu, and the field reports the loss, once.
    QTest::keyClick(&field, Qt::Key_Tab);
    // Qt tabs through widgets in the order they were created. The arrows and the bevel button come
    // between the field and this button, but are passed over because they do not take the focus.
    EXPECT_TRUE(other.hasFocus());
    EXPECT_EQ(lost, 1);
    QTest::keyClick(&other, Qt::Key_Tab);
    EXPECT_TRUE(box.hasFocus());
    QTest::keyClick(&box, Qt::Key_Tab);
    EXPECT_TRUE(menu.hasFocus());
}

// Outside a dialog Qt leaves every button it was told to mark as default: a window must have one.
TEST(Controls, MarkingADefaultButtonClearsTheOthersOfItsWindowOnly)
{
    QWidget window, otherWindow;
    GroupBox group(&window, "Group", 0, 0, 200, 100);
    PushButton first(&window, "First", 10, 150, 60, 20, "Start");
    // Sits inside a group while the first button is a direct child of the window, so clearing the
    // old default must reach through the whole window and not just among siblings.
    PushButton nested(&group, "Nested", 10, 10, 60, 20, "Start");
    PushButton elsewhere(&otherWindow, "Elsewhere", 10, 10, 60, 20, "OK");
    elsewhere.setDefault(true);
    first.setDefault(true);
    nested.setDefault(true);
    EXPECT_FALSE(first.Default());
    EXPECT_TRUE(nested.Default());
    EXPECT_TRUE(elsewhere.Default()) << "another window keeps its own";
    // The same hand-over in the other direction, from the nested button back to one outside the
    // group.
    first.setDefault(true);
    EXPECT_TRUE(first.Default());
    EXPECT_FALSE(nested.Default());
}

TEST(Controls, StickyBevelButtonRunsItsActionOnlyForTheUser)
{
    QWidget window;
    BevelButton bold(&window, "BoldBtn", 0, 0, 25, 20, "B");
    bold.setSticky(true);
    std::vector<bool> seen;
    bold.onAction = [&] { seen.push_back(bold.Value()); };

    // A check box runs its handler when code changes the value, but a bevel button does not. The
    // value is put back to false here, so the two clicks below must read true and then false.
    bold.setValue(true);
    bold.setValue(false);
    EXPECT_TRUE(seen.empty()) << "code sets the value silently";
    bold.click();   // the user's press: flips, then acts
    bold.click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(Controls, GroupBoxDisablesItsChildrenAndGivesTheirStateBack)
{
    QWidget window;
    GroupBox group(&window, "ColorGroup", 10, 10, 200, 100);
    CheckBox ownOn(&group, "On", 20, 20, 80, 20, "on");
    CheckBox ownOff(&group, "Off", 20, 50, 80, 20, "off");
    // Disabled in its own right, before the group is touched, to tell a control's own state apart
    // from the one it inherits.
    ownOff.setEnabled(false);

    group.setEnabled(false);
    EXPECT_FALSE(ownOn.isEnabled());
    EXPECT_FALSE(ownOff.isEnabled());
    // Enabled() gives the control's own state, while isEnabled() also takes the group into
    // account. Here they differ: true against false.
    EXPECT_TRUE(ownOn.Enabled()) << "its own state is kept";

    group.setEnabled(true);
    EXPECT_TRUE(ownOn.isEnabled());
    EXPECT_FALSE(ownOff.isEnabled()) << "a control disabled by itself stays disabled";

    // A child enabled while its group is disabled comes back enabled with the group.
    group.setEnabled(false);
    // Only the control's own state changes at this point. It stays unusable until the group is
    // enabled again.
    ownOff.setEnabled(true);
    EXPECT_FALSE(ownOff.isEnabled());
    group.setEnabled(true);
    EXPECT_TRUE(ownOff.isEnabled());
}

TEST(Controls, CanvasKeepsWhatCodeDrewUntilANewBackdrop)
{
    QWidget window;
    window.resize(60, 40);
    Canvas canvas(&window, "PreviewCanvas", 5, 5, 40, 20);
    Picture backdrop(40, 20);
    backdrop.image().fill(QColor(0, 0, 255));
    // In the mask 0 is opaque and 255 transparent, so the backdrop covers everything but the pixel
    // at 0, 0.
    backdrop.mask().fill(0);
    backdrop.mask().setPixel(0, 0, 255);   // one transparent corner shows the window
    canvas.setBackdrop(backdrop);
    Picture red(10, 10);
    red.image().fill(QColor(255, 0, 0));
    // Drawn before the window is shown, so the canvas has to keep the result until it paints. The
    // 10 by 10 picture covers columns 20 to 29 and rows 5 to 14.
    canvas.DrawPicture(red, 20, 5);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));

    // Pixel positions are relative to the canvas: 25, 10 is inside the red square, while 5, 10 is
    // to the left of it and still shows the backdrop.
    QImage shot = canvas.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(25, 10)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(5, 10)), QColor(0, 0, 255));
    EXPECT_NE(QColor(shot.pixel(0, 0)), QColor(0, 0, 255));

    // Setting the same backdrop again is enough to discard the drawing, so the pixel that was red
    // turns blue.
    canvas.setBackdrop(backdrop);
    shot = canvas.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(25, 10)), QColor(0, 0, 255));
}

TEST(Controls, LabelShowsUserTextPlainWithLineBreaks)
{
    QWidget window;
    Label label(&window, "DirectoryNameText", 0, 0, 200, 40);
    label.setText("<b>Photos</b>\rline two");
    // As plain text the tags appear literally, so a folder name containing markup is not
    // interpreted.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QString("<b>Photos</b>\nline two"));
    // Only the displayed text has its carriage return turned into a line feed. Text() gives back
    // exactly what was set, so code can compare or store it unchanged.
    EXPECT_EQ(label.Text(), "<b>Photos</b>\rline two");
}

// Layouts give some headings less height than their line (12-pixel text in a 10-pixel label). The
// label keeps its laid-out height and still draws its line whole, as a tall label draws it.
TEST(Controls, ASingleLineLabelDrawsItsLineWholeBeyondItsHeight)
{
    // The host is as tall as the tall label, so both draw into the same rows.
    const auto shot = [](const char* text, int size, bool bold, int height) {
        QWidget host;
        host.resize(160, 40);
        QPalette p = host.palette();
        // A white ground makes the ink search reliable, whatever colours the desktop theme uses.
        p.setColor(QPalette::Window, Qt::white);
        host.setPalette(p);
        host.setAutoFillBackground(true);
        auto* label = new Label(&host, "Heading", 0, 0, 160, height, text);
        label->setTextSize(size);
        label->setBold(bold);
        host.show();
        QApplication::processEvents();
        EXPECT_EQ(label->Height(), height) << "the layout keeps its size";
        // Grabs the host and not the label, because ink drawn beyond the label's height lies
        // outside the label's own rectangle. One fixed pixel format makes two shots comparable.
        return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The lowest row with ink: any pixel darker than the white ground.
    const auto lowestInk = [](const QImage& image) {
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200) return y;
        // No ink at all gives -1, so a label that draws nothing fails the height check below.
        return -1;
    };
    struct Case { const char* text; int size; bool bold; int height; } cases[] = {
        {"Text Color", 12, false, 10},
        {"Text Attributes", 12, false, 10},
        {"Preview", 12, false, 10},
        {"Typography", 12, false, 10},
        {"Bold jumpy", 12, true, 10},
        {"Magenta", 11, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same text in a label 40 pixels high serves as the reference for how the line looks
        // when nothing limits it.
        const QImage whole = shot(c.text, c.size, c.bold, 40);
        // Rows count from 0, so ink in row 10 is already outside a label 10 pixels high. Without
        // this check, a font with a small line height could let the case pass without testing
        // anything.
        ASSERT_GE(lowestInk(whole), c.height) << "the case must need more than its height";
        const QImage low = shot(c.text, c.size, c.bold, c.height);
        EXPECT_EQ(lowestInk(low), lowestInk(whole));
        // Compares whole images, so a line that was shifted or drawn smaller fails even if its
        // lowest row happens to match.
        EXPECT_TRUE(low == whole);
    }
}

TEST(Controls, HelpTagsShowTheFrameworksLineEndsAsLineBreaks)
{
    QWidget window;
    CheckBox box(&window, "FeatureImage", 0, 0, 200, 20, "Feature Incoming Images");
    // A carriage return followed by a line feed is one break and must not become two, while two
    // carriage returns in a row are two breaks.
    struct Case { const char* tag; const char* shown; } cases[] = {
        {"detected.\r\rNew images", "detected.\n\nNew images"},
        {"one\r\ntwo", "one\ntwo"},
        {"one\ntwo", "one\ntwo"},
        {"Font Size", "Font Size"},
    };
    for (const Case& c : cases) {
        box.setHelpTag(c.tag);
        EXPECT_EQ(box.toolTip(), QString(c.shown)) << c.tag;
        // The getter returns the tag with its original line ends; only the tool tip is converted.
        EXPECT_EQ(box.HelpTag(), c.tag);
    }
}

#include "platform/ListBox.h"

TEST(Controls, ListBoxKeepsHiddenColumnsAndReportsSelectionAndKeys)
{
    QWidget window;
    window.resize(300, 200);
    ListBox list(&window, "SettingsListBox", 12, 0, 241, 122, 31);
    // Builds "100%" followed by thirty "0%" entries, one width for each of the 31 columns. A width
    // of 0% hides a column.
    std::string widths = "100%";
    for (int c = 1; c < 31; ++c) widths += ",0%";
    list.setColumnWidths(widths);
    list.setHasHeading(true);
    list.setHeading(0, "Settings Name");
    std::vector<int> changes;
    std::vector<std::string> downs, ups;
    list.onChange = [&] { changes.push_back(list.ListIndex()); };
    // Returning true consumes the key. The release is still reported through onKeyUp, so both
    // lists are expected to be equal.
    list.onKeyDown = [&](const std::string& key) { downs.push_back(key); return true; };
    list.onKeyUp = [&](const std::string& key) { ups.push_back(key); };
    for (const char* name : {"It's", "B"}) {
        // AddRow returns the index of the new row and fills column 0. Column 13 gets the index
        // plus 40, so row 1 holds "41".
        const int row = list.AddRow(name);
        list.setCell(row, 13, std::to_string(row + 40));
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));

    EXPECT_FALSE(list.isColumnHidden(0));
    for (int c = 1; c < 31; ++c) EXPECT_TRUE(list.isColumnHidden(c)) << c;
    EXPECT_EQ(list.Cell(1, 13), "41") << "a hidden column keeps its cells";
    EXPECT_EQ(list.Cell(0, 0), "It's");
    EXPECT_EQ(list.ListIndex(), -1);

    list.setListIndex(1);
    list.setListIndex(1);
    list.setListIndex(0);
    // Selecting row 1 twice counts once, and selecting row 0 counts again. Deleting the rows takes
    // the selection from 0 to -1, which is reported as well, unlike in the pop-up menu.
    list.DeleteAllRows();
    EXPECT_EQ(changes, (std::vector<int>{1, 0, -1}));

    list.AddRow("C");
    list.setListIndex(0);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(list.ListIndex(), 0) << "a consumed key does not move the selection";
    // Keys arrive as one-character strings holding a control code: 1f for the down arrow and 08
    // for backspace.
    EXPECT_EQ(downs, (std::vector<std::string>{"\x1f", "\x08"}));
    EXPECT_EQ(ups, (std::vector<std::string>{"\x1f", "\x08"}));
}

TEST(Controls, ACheckBoxCaptionTooWideForItsPlaceIsShrunkToFitWhenShown)
{
    QWidget host;
    host.resize(400, 100);
    platform::CheckBox fits(&host, "Fits", 10, 10, 300, 20, "Short");
    platform::CheckBox tight(&host, "Tight", 10, 40, 120, 20, "Print File Names on Photos");
    // The larger font is set before the host is shown, because the caption is fitted when the box
    // appears.
    QFont big = tight.font();
    big.setPixelSize(14);
    tight.setFont(big);
    fits.setFont(big);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(fits.font().pixelSize(), 14);
    EXPECT_LT(tight.font().pixelSize(), 14);
    EXPECT_GE(tight.font().pixelSize(), 8);
    // Text widths depend on the installed fonts, so the caption may still be too wide at 8 pixels.
    // Shrinking stops there, and either outcome is accepted.
    EXPECT_TRUE(tight.sizeHint().width() <= tight.width() || tight.font().pixelSize() == 8);
}

TEST(Controls, AMultiLineLabelTooSmallForItsTextIsShrunkToFitWhenShown)
{
    QWidget host;
    host.resize(400, 200);
    // The first three cases share one text and vary the room: at 108 wide it wraps and needs more
    // than 16 pixels of height, while 300 wide or 40 high is enough. The last case shows that a
    // label not marked as multi-line is never shrunk.
    struct Case { const char* text; int width, height; bool multiline; bool shrinks; } cases[] = {
        {"(Cropping may occur)", 108, 16, true, true},
        {"(Cropping may occur)", 300, 16, true, false},
        {"(Cropping may occur)", 108, 40, true, false},
        {"(Cropping may occur)\r\r", 300, 16, true, false},   // line breaks at the end take no room
        {"A single line is left as it is, however long its text", 108, 16, false, false},
    };
    std::vector<Label*> labels;
    int top = 0;
    for (const Case& c : cases) {
        labels.push_back(new Label(&host, "Label", 10, top, c.width, c.height, c.text));
        labels.back()->setTextSize(10);
        labels.back()->setMultiline(c.multiline);
        // Stacks the labels with gaps of 4 pixels, at 0, 20, 40, 84 and 104, so they do not
        // overlap.
        top += c.height + 4;
    }
    host.show();
    QApplication::processEvents();
    // Labels were added in the order of the cases, so the same index finds both.
    for (size_t i = 0; i < labels.size(); ++i) {
        const Case& c = cases[i];
        const Label& l = *labels[i];
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
        if (c.shrinks) {
            EXPECT_LT(l.font().pixelSize(), 10);
            EXPECT_GE(l.font().pixelSize(), 8);
            // Measures the wrapped text at the reduced font size, so a smaller font that still
            // overflows the label does not pass.
            EXPECT_LE(l.heightForWidth(l.width()), l.height());
        } else {
            EXPECT_EQ(l.font().pixelSize(), 10);
        }
    }
}
