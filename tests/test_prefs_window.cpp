/*
 * Drives the preferences window through its real widgets and reads the outcome from widget state,
 * the settings database and the recorded dialogs. PrefsWindow() returns the open window or opens a
 * new one, while PrefsWindowIfOpen() gives null when there is none, so a test that needs a fresh
 * window closes the old one and runs events first. File dialogs take their answers from
 * OpenDialogScript, queued before the click that opens them, and message boxes are recorded by
 * MessageBoxScript. Redraws are detected by comparing image cache keys.
 */
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "editor/PrefsWindow.h"
#include "editor/SettingsRow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/Database.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TabPanel.h"
#include "platform/TextField.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/ProjectPictures.h"
#include "support/JpegFixtures.h"
#include "support/EditorFixture.h"
#include "support/ForeignLock.h"
#include "support/HangGuard.h"
#include "support/OddEntries.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

using platform::MessageBoxScript;

namespace {

class PrefsWindowTest : public testsupport::EditorStoreTest {
protected:

    // Gives -1 when the query fails, so that a failure cannot pass for an empty table. Fields are
    // numbered from 1.
    int setCount()
    {
        auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT count(*) FROM Setup");
        return rs ? rs->IdxField(1).IntegerValue() : -1;
    }
    // Joins the flags of all rows, so a second row would show up as "True,True" instead of going
    // unnoticed.
    std::string wizardFlag()
    {
        auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT group_concat(WizardOn) FROM Wizard");
        return rs ? rs->IdxField(1).StringValue() : "<failed>";
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::writeFile(path, bytes));
        return path;
    }
    // Sends both halves of a click to the widget at once, without a turn of the event loop. A
    // click that closes the window is therefore followed by runEventsFor in the tests.
    static void release(QWidget* w, QPoint at = QPoint(3, 3))
    {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

};

bool samePicture(const platform::Picture& a, const platform::Picture& b)
{
    // Compares colours and leaves the mask out. The null check keeps two empty pictures from
    // counting as the same.
    return !a.isNull() && a.image() == b.image();
}

// ---------------------------------------------------------------- display grid

struct GridState {
    bool maxEnabled, maxChecked, fillEnabled, fillChecked, croppingEnabled, headerEnabled;
    // Filled in by the expected rows alone; stateOf leaves it null and the test reads the header
    // text from the window itself.
    const char* header;
    bool shadowEnabled, shadowChecked, shrinkEnabled;
    int shrink;
};

// The word "class" is needed wherever the type is named, because the function PrefsWindow() hides
// the class of the same name.
GridState stateOf(class PrefsWindow& w)
{
    // The values must stand in the order of GridState's members. Header and shadow combine several
    // widgets with &&, so true means that each of them is enabled, while false means that at least
    // one is not.
    return {w.MaxLandscapeCheckBox->isEnabled(), w.MaxLandscapeCheckBox->Value(), w.LandscapeFillCheckbox->isEnabled(),
            w.LandscapeFillCheckbox->Value(), w.LandscapeFillText->isEnabled(),
            w.HeaderSpaceText->isEnabled() && w.HeaderArrows->isEnabled() && w.HeaderSpaceStatic->isEnabled(), nullptr,
            w.DropShadowCheckBox->isEnabled() && w.dropshadowstatic->isEnabled(), w.DropShadowCheckBox->Value(),
            w.ShrinkSlider->isEnabled(), w.ShrinkSlider->Value()};
}

TEST_F(PrefsWindowTest, DisplayGridInterlockStates)
{
    using Steps = std::function<void(class PrefsWindow&)>;
    // Shrink, header and shadow get values of their own before Maximize Height goes on. State B
    // then shows what that switch resets: header "150" becomes "0" and the shadow is unticked, but
    // shrink stays at 30.
    auto toB = [](class PrefsWindow& w) {
        w.ShrinkSlider->setValue(30);
        w.HeaderSpaceText->setText("150");
        w.DropShadowCheckBox->setValue(true);
        w.MaxLandscapeCheckBox->setValue(true);
    };
    // Landscape Fill Screen needs state B first, as its box is disabled until Maximize Height is
    // ticked. Ticking it puts shrink back to 0.
    auto toC = [toB](class PrefsWindow& w) { toB(w); w.LandscapeFillCheckbox->setValue(true); };
    // Each case starts from a new window and replays its whole path, so the result can depend on
    // the way taken. "C to B" ends with shrink 0 because passing through C cleared the 30, whereas
    // "B to D" never visits C and keeps 30. Three or more images per row, as in state D, untick
    // and disable both landscape boxes and free the header and shadow again.
    struct Case { const char* name; Steps steps; GridState expected; } cases[] = {
        {"A: a new set", [](class PrefsWindow&) {},
         {true, false, false, false, false, true, "0", true, false, true, 0}},
        {"A to B: Maximize Height", toB,
         {true, true, true, false, true, false, "0", false, false, true, 30}},
        {"B to C: Landscape Fill Screen", toC,
         {true, true, true, true, true, false, "0", false, false, false, 0}},
        {"C to B", [toC](class PrefsWindow& w) { toC(w); w.LandscapeFillCheckbox->setValue(false); },
         {true, true, true, false, true, false, "0", false, false, true, 0}},
        {"C to A", [toC](class PrefsWindow& w) { toC(w); w.MaxLandscapeCheckBox->setValue(false); },
         {true, false, false, false, false, true, "0", true, false, true, 0}},
        {"C to D: three per row", [toC](class PrefsWindow& w) { toC(w); w.GridSlider->setValue(3); },
         {false, false, false, false, false, true, "0", true, false, true, 0}},
        {"D back to A", [toC](class PrefsWindow& w) { toC(w); w.GridSlider->setValue(3); w.GridSlider->setValue(1); },
         {true, false, false, false, false, true, "0", true, false, true, 0}},
        {"B to D", [toB](class PrefsWindow& w) { toB(w); w.GridSlider->setValue(15); },
         {false, false, false, false, false, true, "0", true, false, true, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        class PrefsWindow& w = PrefsWindow();
        c.steps(w);
        const GridState s = stateOf(w);
        EXPECT_EQ(s.maxEnabled, c.expected.maxEnabled);
        EXPECT_EQ(s.maxChecked, c.expected.maxChecked);
        EXPECT_EQ(s.fillEnabled, c.expected.fillEnabled);
        EXPECT_EQ(s.fillChecked, c.expected.fillChecked);
        EXPECT_EQ(s.croppingEnabled, c.expected.croppingEnabled);
        EXPECT_EQ(s.headerEnabled, c.expected.headerEnabled);
        EXPECT_EQ(w.HeaderSpaceText->Text(), c.expected.header);
        EXPECT_EQ(s.shadowEnabled, c.expected.shadowEnabled);
        EXPECT_EQ(s.shadowChecked, c.expected.shadowChecked);
        EXPECT_EQ(s.shrinkEnabled, c.expected.shrinkEnabled);
        EXPECT_EQ(s.shrink, c.expected.shrink);
        // The number beside the slider must follow when the window itself resets the slider, not
        // just when a user moves it.
        EXPECT_EQ(w.gutterpercentText->Text(), std::to_string(c.expected.shrink));
        // These two stay enabled in every state of the table.
        EXPECT_TRUE(w.LandscapeFillText1->isEnabled());
        EXPECT_TRUE(w.FeatureImage->isEnabled());
        // Without closing the window and running events, the next case would go on with this one's
        // settings.
        w.Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(PrefsWindowTest, HeaderArrowsStepWithinTheirLimits)
{
    // Text is read as a leading whole number, with empty or unreadable text as 0: "12.5" up gives
    // 12 + 1 = 13, and "12abc" does the same. Each direction has just its own limit. Up stops at
    // 999 but lets "-5" become "-4"; down stops at 0 but takes "2000" to "1999".
    struct Case { const char* text; bool up; const char* result; } cases[] = {
        {"999", true, "999"}, {"998", true, "999"}, {"", true, "1"}, {"-5", true, "-4"}, {"1500", true, "999"},
        {"12.5", true, "13"}, {"12abc", true, "13"},
        {"0", false, "0"}, {"", false, "0"}, {"abc", false, "0"}, {"2000", false, "1999"}, {"1", false, "0"},
    };
    class PrefsWindow& w = PrefsWindow();
    for (const Case& c : cases) {
        w.HeaderSpaceText->setText(c.text);
        if (c.up) w.HeaderArrows->onUp(); else w.HeaderArrows->onDown();
        EXPECT_EQ(w.HeaderSpaceText->Text(), c.result) << c.text << (c.up ? " up" : " down");
    }
}

TEST_F(PrefsWindowTest, OnlyTheSlidersRedrawThePreviewAndItsNumbers)
{
    class PrefsWindow& w = PrefsWindow();
    EXPECT_EQ(w.GridText->Text(), "One-Up");
    EXPECT_EQ(w.ImageGrid->Backdrop().width(), 480);
    EXPECT_EQ(w.ImageGrid->Backdrop().height(), 300);
    // Qt gives an image a new cache key when its contents change, so an equal key later means that
    // the preview was not drawn again.
    const qint64 first = w.TheRefresh.image().cacheKey();
    w.DropShadowCheckBox->setValue(true);
    w.FeatureImage->setValue(true);
    w.HeaderArrows->onUp();
    w.MaxLandscapeCheckBox->setValue(true);
    EXPECT_EQ(w.TheRefresh.image().cacheKey(), first);

    w.MaxLandscapeCheckBox->setValue(false);
    w.GridSlider->setValue(6);
    w.ShrinkSlider->setValue(20);
    EXPECT_NE(w.TheRefresh.image().cacheKey(), first);
    // Six images per row make three rows in the preview, and the totals hold what was last drawn.
    EXPECT_EQ(w.TotalRows, 3);
    EXPECT_EQ(w.TotalColumns, 6);
    EXPECT_EQ(w.TotalShrink, 20);
    EXPECT_EQ(w.GridText->Text(), "Images Per Row: 6");
    EXPECT_EQ(w.gutterpercentText->Text(), "20");
    w.ShrinkSlider->setValue(80);   // held at its end
    EXPECT_EQ(w.gutterpercentText->Text(), "50");
    EXPECT_EQ(w.TotalShrink, 50);
}

// ---------------------------------------------------------------- backgrounds

TEST_F(PrefsWindowTest, PicturePickersKeepAJpegAndRefuseTheRest)
{
    // The two pictures differ in shape, 400 by 300 and 300 by 400, so the size of the stored bytes
    // tells which pick is held.
    const QString stage = writeFile("stage.jpg", fixtures::makeJpeg(fixtures::flat(400, 300, QColor(20, 90, 200))));
    const QString second = writeFile("second.jpeg", fixtures::makeJpeg(fixtures::flat(300, 400, QColor(200, 90, 20))));
    const QString fake = dir.filePath("fake.jpg");
    // PNG contents under a .jpg name: a check of the suffix would let this through, so the refusal
    // must come from the bytes.
    ASSERT_TRUE(fixtures::flat(40, 30, Qt::red).save(fake, "PNG"));
    ASSERT_TRUE(fixtures::makeOddEntries(dir.path()));
    // Caps memory at 4 GiB so that reading an endless device hits a limit instead of using up the
    // machine. The ULL suffix matters, as 4 << 30 does not fit in an int.
    testsupport::AddressSpaceCap cap(4ULL << 30);

    class PrefsWindow& w = PrefsWindow();
    // isVisibleTo is also false for a widget on a hidden page, so the backgrounds page must be in
    // front for the remove button checks to mean anything.
    w.TabPanel1->setValue(1);
    EXPECT_EQ(w.PageBackgroundText->Text(), "Not Set");
    EXPECT_EQ(w.HoldingImageText->Text(), "Not Set");
    EXPECT_FALSE(w.PageBGRemoveBtn->isVisibleTo(&w));
    EXPECT_FALSE(w.HoldingImageRemoveBtn->isVisibleTo(&w));

    // Both rows must behave alike, so each case pairs its widgets with pointers to the window's
    // own name and byte strings. The pointers hold as long as w stays open.
    struct Row {
        const char* name;
        QWidget* button;
        platform::Canvas* canvas;
        platform::Label* label;
        std::string* fileName;
        std::string* bytes;
        platform::Canvas* remove;
    } rows[] = {
        {"background", w.BGBtn, w.PageBackgroundCanvas, w.PageBackgroundText, &w.BackgroundName, &w.BackgroundImageString, w.PageBGRemoveBtn},
        {"holding", w.HoldingImageBtn, w.HoldingImageCanvas, w.HoldingImageText, &w.HoldingImageName, &w.HoldingImageString, w.HoldingImageRemoveBtn},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A JPEG: name, thumbnail, remove button, and the picture newly encoded at its full size.
        platform::OpenDialogScript::queue(stage.toStdString());
        release(r.button);
        // An assertion that stops the test, because the next lines index the first entry.
        ASSERT_EQ(platform::OpenDialogScript::shown().size(), 1u);
        EXPECT_EQ(platform::OpenDialogScript::shown()[0].Name, "image/jpeg");
        EXPECT_EQ(platform::OpenDialogScript::shown()[0].MacType, "JPEG");
        EXPECT_EQ(platform::OpenDialogScript::shown()[0].Extensions, "jpg;jpeg");
        EXPECT_EQ(r.label->Text(), "stage.jpg");
        EXPECT_EQ(*r.fileName, "stage.jpg");
        // Naming the format makes fromData return a null image if the stored bytes are not a JPEG.
        const QImage kept = QImage::fromData(QByteArray::fromStdString(*r.bytes), "JPEG");
        EXPECT_EQ(kept.size(), QSize(400, 300));
        EXPECT_EQ(r.canvas->Backdrop().width(), 55);
        EXPECT_TRUE(r.remove->isVisibleTo(&w));
        // Kept as the reference for the refused and cancelled picks below, which must leave the
        // bytes exactly as they are.
        const std::string stageBytes = *r.bytes;

        // A PNG named .jpg, or a named pipe or a device: a message at once, and the row as it was.
        for (const char* refused : {"fake.jpg", "pipe.jpg", "zero.jpg"}) {
            SCOPED_TRACE(refused);
            MessageBoxScript::clear();
            // Opening a named pipe for reading can block until somebody writes to it. The guard is
            // set up before the pick, and finish() returns true if the picker got stuck there.
            testsupport::PipeHangGuard guard({dir.filePath("pipe.jpg")});
            platform::OpenDialogScript::queue(dir.filePath(refused).toStdString());
            // A double click on the thumbnail opens the same picker as the button.
            QTest::mouseDClick(r.canvas, Qt::LeftButton, {}, QPoint(20, 20));
            EXPECT_FALSE(guard.finish()) << "the picker waited on the named pipe";
            ASSERT_EQ(MessageBoxScript::shown().size(), 1u);
            EXPECT_NE(MessageBoxScript::shown()[0].text.find(refused), std::string::npos);
            EXPECT_EQ(r.label->Text(), "stage.jpg");
            EXPECT_EQ(*r.fileName, "stage.jpg");
            EXPECT_EQ(*r.bytes, stageBytes);
            EXPECT_FALSE(r.canvas->Backdrop().isNull());
        }

        // A cancelled dialog changes nothing.
        platform::OpenDialogScript::queue(std::nullopt);
        release(r.button);
        EXPECT_EQ(*r.bytes, stageBytes);
        EXPECT_EQ(r.label->Text(), "stage.jpg");

        // A second pick, from the thumbnail, replaces the first in full.
        platform::OpenDialogScript::queue(second.toStdString());
        QTest::mouseDClick(r.canvas, Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(r.label->Text(), "second.jpeg");
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(*r.bytes), "JPEG").size(), QSize(300, 400));

        // The remove button, released elsewhere, takes the row back to "Not Set".
        r.remove->onMouseEnter();
        EXPECT_TRUE(samePicture(r.remove->Backdrop(), ProjectPictures::RemoveBtn_Over()));
        r.remove->onMouseExit();
        EXPECT_TRUE(samePicture(r.remove->Backdrop(), ProjectPictures::RemoveBtn()));
        QTest::mousePress(r.remove, Qt::LeftButton, {}, QPoint(5, 5));
        // The release lands far to the right of the button and still counts, since Qt sends it to
        // the widget that took the press.
        QTest::mouseRelease(r.remove, Qt::LeftButton, {}, QPoint(300, 5));
        EXPECT_EQ(r.label->Text(), "Not Set");
        EXPECT_TRUE(r.fileName->empty());
        EXPECT_TRUE(r.bytes->empty());
        EXPECT_TRUE(r.canvas->Backdrop().isNull());
        EXPECT_FALSE(r.remove->isVisibleTo(&w));

        // Both records pile up, and the second row again expects exactly one dialog to have been
        // shown.
        MessageBoxScript::clear();
        platform::OpenDialogScript::clear();
    }
}

// ---------------------------------------------------------------- text options

TEST_F(PrefsWindowTest, FileNamesSwitchEnablesTheCaptionControls)
{
    class PrefsWindow& w = PrefsWindow();
    EXPECT_FALSE(w.ShowSuffixCheckBox->isEnabled());
    EXPECT_FALSE(w.CyanSlider->isEnabled());
    EXPECT_FALSE(w.FontMenu->isEnabled());
    // The slider is set while still disabled, to show that enabling the controls keeps the value
    // it already had.
    w.CyanSlider->setValue(30);
    w.ShowNameCheckBox->setValue(true);
    EXPECT_TRUE(w.ShowSuffixCheckBox->isEnabled());
    EXPECT_TRUE(w.CyanSlider->isEnabled());
    EXPECT_TRUE(w.RedField->isEnabled());
    EXPECT_TRUE(w.FontMenu->isEnabled());
    EXPECT_TRUE(w.BoldBtn->isEnabled());
    EXPECT_EQ(w.CyanSlider->Value(), 30);
    w.ShowSuffixCheckBox->setValue(true);
    w.ShowNameCheckBox->setValue(false);
    // Switching file names off unticks the suffix box as well as disabling it; the slider and the
    // font size field are just disabled.
    EXPECT_FALSE(w.ShowSuffixCheckBox->Value());
    EXPECT_FALSE(w.ShowSuffixCheckBox->isEnabled());
    EXPECT_FALSE(w.CyanSlider->isEnabled());
    EXPECT_FALSE(w.FontSizeField->isEnabled());
}

TEST_F(PrefsWindowTest, ColourFieldsKeepTheirSliderWithinZeroToHundred)
{
    enum Commit { Return, Enter, LostFocus };
    // The slider starts at 40, so 40 in a LostFocus row means that the entry was turned down.
    // Return and Enter clamp whatever number they read to 0 to 100: "250" gives 100, "-7" gives 0.
    // Leaving the field accepts 0 to 255 and then clamps, so "255" becomes 100. Above that, "256"
    // brings the message and the old value, while "-3" restores the old value silently. "-0.5"
    // counts as 0.
    struct Case { const char* text; Commit commit; int slider; const char* field; bool message; } cases[] = {
        {"40", Return, 40, "40", false},     {"12abc", Return, 12, "12", false}, {"abc", Return, 0, "0", false},
        {"", Return, 0, "0", false},         {"250", Return, 100, "100", false}, {"-7", Enter, 0, "0", false},
        {"55", LostFocus, 55, "55", false},  {"150", LostFocus, 100, "100", false}, {"255", LostFocus, 100, "100", false},
        {"-3", LostFocus, 40, "40", false},    {"-0.5", LostFocus, 0, "0", false},
        {"300", LostFocus, 40, "40", true},  {"256", LostFocus, 40, "40", true},
    };
    class PrefsWindow& w = PrefsWindow();
    w.ShowNameCheckBox->setValue(true);
    const std::pair<platform::TextField*, platform::Slider*> pairs[] = {
        {w.RedField, w.CyanSlider}, {w.GreenField, w.MagentaSlider}, {w.BlueField, w.YellowSlider}};
    for (auto [field, slider] : pairs)
        for (const Case& c : cases) {
            SCOPED_TRACE(field->Name() + " \"" + c.text + "\"");
            MessageBoxScript::clear();
            // The slider goes first because moving it writes its number into the field, which
            // would overwrite the text under test.
            slider->setValue(40);
            field->setText(c.text);
            if (c.commit == Return) EXPECT_FALSE(field->onKeyDown("\r"));
            // Enter arrives as character 3, apart from Return's "\r", and both must commit. The
            // false result is the same one an ordinary key gives.
            if (c.commit == Enter) EXPECT_FALSE(field->onKeyDown(std::string(1, char(3))));
            if (c.commit == LostFocus) field->onLostFocus();
            EXPECT_EQ(slider->Value(), c.slider);
            EXPECT_EQ(field->Text(), c.field);
            EXPECT_EQ(MessageBoxScript::shownTexts(),
                      c.message ? std::vector<std::string>{"A value between 0 and 255 is expected."} : std::vector<std::string>{});
        }
    // Other keys carry nothing.
    w.GreenField->setText("77");
    EXPECT_FALSE(w.GreenField->onKeyDown("7"));
    // The 40 is left over from the last row of the table, which restored it; a new last row with
    // another outcome would change this number.
    EXPECT_EQ(w.MagentaSlider->Value(), 40);
}

TEST_F(PrefsWindowTest, SliderMovesShowTheirNumberAndRepaintTheSwatch)
{
    class PrefsWindow& w = PrefsWindow();
    // With the three sliders at 0 the swatch is white. Each slider takes away one channel: cyan at
    // 100 turns red from 255 to 0, and with magenta and yellow also at 100 the result is black.
    EXPECT_EQ(w.TextColorCanvas->Backdrop().image().pixel(5, 5), qRgb(255, 255, 255));
    w.CyanSlider->setValue(100);
    EXPECT_EQ(w.RedField->Text(), "100");
    EXPECT_EQ(w.TextColorCanvas->Backdrop().image().pixel(5, 5), qRgb(0, 255, 255));
    w.MagentaSlider->setValue(100);
    w.YellowSlider->setValue(100);
    EXPECT_EQ(w.GreenField->Text(), "100");
    EXPECT_EQ(w.BlueField->Text(), "100");
    // A point well away from the first one, so that a swatch painted only in its corner fails.
    EXPECT_EQ(w.TextColorCanvas->Backdrop().image().pixel(106, 29), qRgb(0, 0, 0));
}

TEST_F(PrefsWindowTest, FontSizeStaysWithinFiveToThreeHundred)
{
    enum Step { Up, Down, Return, LostFocus };
    // Steps move by one and are then held to 5 to 300: "3" up is 4 and becomes 5, "350" down is
    // 349 and becomes 300. Unlike the header field, fractions survive, so "7.5" up is "8.5".
    // Committing rewrites the text only when its number is out of range, which is why "48x" stays
    // as typed while "abc", read as 0, turns into "5".
    struct Case { const char* text; Step step; const char* result; } cases[] = {
        {"24", Up, "25"},   {"299", Up, "300"}, {"300", Up, "300"}, {"350", Up, "300"}, {"3", Up, "5"},
        {"7.5", Up, "8.5"}, {"6", Down, "5"},   {"5", Down, "5"},   {"3", Down, "5"},   {"05", Down, "5"},
        {"", Down, "5"},    {"350", Down, "300"},
        {"400", Return, "300"}, {"2", LostFocus, "5"}, {"abc", Return, "5"}, {"48", LostFocus, "48"}, {"48x", Return, "48x"},
    };
    class PrefsWindow& w = PrefsWindow();
    EXPECT_EQ(w.FontSizeField->Text(), "24");
    for (const Case& c : cases) {
        w.FontSizeField->setText(c.text);
        switch (c.step) {
        case Up: w.FontSizeArrows->onUp(); break;
        case Down: w.FontSizeArrows->onDown(); break;
        case Return: w.FontSizeField->onKeyDown("\r"); break;
        case LostFocus: w.FontSizeField->onLostFocus(); break;
        }
        EXPECT_EQ(w.FontSizeField->Text(), c.result) << "\"" << c.text << "\" step " << c.step;
    }
    // The function that turns the text into a caption size keeps the same limits, even for text
    // that was never committed.
    EXPECT_EQ(captionSizeOf("1000"), 300);
    EXPECT_EQ(captionSizeOf(""), 5);
}

// Typing in the size field redraws nothing; Return, Enter and leaving the field redraw the previews.
TEST_F(PrefsWindowTest, SizeFieldRedrawsOnlyWhenCommitted)
{
    class PrefsWindow& w = PrefsWindow();
    w.ShowNameCheckBox->setValue(true);
    // The pair differs as soon as one of the two previews is redrawn, so equal pairs prove that
    // neither was.
    auto drawn = [&] { return std::make_pair(w.TextPreviewCanvas->Backdrop().image().cacheKey(),
                                             w.TextColorCanvas->Backdrop().image().cacheKey()); };
    // The key is ignored in the row that loses focus. The second "60" row sends a letter, and just
    // the third, with Return, may redraw.
    struct Case { const char* text; std::string key; bool lostFocus; bool redrawn; } cases[] = {
        {"60", "6", false, false}, {"60", "a", false, false}, {"60", "\r", false, true},
        {"30", std::string(1, char(3)), false, true}, {"40", "", true, true},
    };
    for (const Case& c : cases) {
        // Taken before setText, so a redraw caused by merely changing the text would be caught
        // too.
        const auto before = drawn();
        w.FontSizeField->setText(c.text);
        if (c.lostFocus) w.FontSizeField->onLostFocus();
        else EXPECT_FALSE(w.FontSizeField->onKeyDown(c.key));
        EXPECT_EQ(drawn() != before, c.redrawn) << c.text << (c.lostFocus ? " focus lost" : " key " + c.key);
    }
}

TEST_F(PrefsWindowTest, FontListHoldsTheInstalledFontsTwiceWithoutTheFirst)
{
    const std::vector<std::string> fonts = platform::installedFonts();
    // With a single font the blocks below would hold no font rows, and the loop would check
    // nothing.
    ASSERT_GE(fonts.size(), 2u);
    class PrefsWindow& w = PrefsWindow();
    const int n = static_cast<int>(fonts.size());
    // A block is a placeholder, a separator and the fonts without the first: 1 + 1 + (n - 1) = n +
    // 1 rows. With three fonts that is 4 rows a block and 8 in total, the second block starts at
    // row 4, and fonts[1] stands at rows 2 and 6.
    ASSERT_EQ(w.FontMenu->RowCount(), 2 * (n + 1));
    for (int block = 0; block < 2; ++block) {
        const int base = block * (n + 1);
        EXPECT_EQ(w.FontMenu->RowText(base), "Select Font...");
        EXPECT_TRUE(w.FontMenu->IsSeparator(base + 1));
        for (int i = 1; i < n; ++i) EXPECT_EQ(w.FontMenu->RowText(base + 1 + i), fonts[i]);
    }
    EXPECT_EQ(w.FontMenu->ListIndex(), 0);
    EXPECT_TRUE(w.AlignCenterBtn->Value());
    // Centre looks chosen from the start, but the stored value stays empty until an alignment
    // button is pushed.
    EXPECT_TRUE(w.TextAlignVal.empty());
}

TEST_F(PrefsWindowTest, StyleAndAlignmentButtons)
{
    using namespace ProjectPictures;
    class PrefsWindow& w = PrefsWindow();
    w.ShowNameCheckBox->setValue(true);
    const platform::Picture plain = w.TextPreviewCanvas->Backdrop();
    w.BoldBtn->Push();
    EXPECT_TRUE(w.BoldBtn->Value());
    EXPECT_TRUE(samePicture(w.BoldBtn->Icon(), bold_on_icon()));
    // Bold changes the shape of the letters, which shows in the preview's mask.
    EXPECT_NE(w.TextPreviewCanvas->Backdrop().mask(), plain.mask());
    w.BoldBtn->Push();
    EXPECT_TRUE(samePicture(w.BoldBtn->Icon(), bold_off_icon()));

    EXPECT_TRUE(samePicture(w.AlignCenterBtn->Icon(), center_align_on_icon()));
    w.AlignLeftBtn->Push();
    EXPECT_TRUE(w.AlignLeftBtn->Value());
    EXPECT_FALSE(w.AlignCenterBtn->Value());
    EXPECT_FALSE(w.AlignRightBtn->Value());
    EXPECT_TRUE(samePicture(w.AlignLeftBtn->Icon(), left_align_on_icon()));
    EXPECT_TRUE(samePicture(w.AlignCenterBtn->Icon(), center_align_icon()));
    EXPECT_EQ(w.TextAlignVal, "Left");
    // Pushing the chosen button again releases it and leaves no button down, yet the stored
    // alignment remains "Left". Code that needs the alignment cannot infer it from the buttons.
    w.AlignLeftBtn->Push();
    EXPECT_FALSE(w.AlignLeftBtn->Value());
    EXPECT_FALSE(w.AlignCenterBtn->Value());
    EXPECT_EQ(w.TextAlignVal, "Left");
    w.AlignRightBtn->Push();
    EXPECT_EQ(w.TextAlignVal, "Right");
}

TEST_F(PrefsWindowTest, HiddenOutputOptionsExcludeEachOther)
{
    class PrefsWindow& w = PrefsWindow();
    EXPECT_FALSE(w.FolderCheckBox->isEnabled());
    EXPECT_FALSE(w.DovecraneCheckBox->isEnabled());
    w.ThumbSelectCheckBox->setValue(true);
    EXPECT_TRUE(w.FolderCheckBox->isEnabled());
    w.FolderCheckBox->setValue(true);
    w.DovecraneCheckBox->setValue(true);
    // Ticking either of the two unticks the other, in both directions.
    EXPECT_FALSE(w.FolderCheckBox->Value());
    w.FolderCheckBox->setValue(true);
    EXPECT_FALSE(w.DovecraneCheckBox->Value());
    w.ThumbSelectCheckBox->setValue(false);
    EXPECT_FALSE(w.DovecraneCheckBox->isEnabled());
    // Switching thumbnail selection off disables the dependent boxes but does not untick them, so
    // a disabled box can still hold true.
    EXPECT_TRUE(w.FolderCheckBox->Value());
}

// Tab from Cancel once reached the unseen "Enable Thumbnail Selection", and Space ticked it.
TEST_F(PrefsWindowTest, HiddenOutputOptionsAreOutOfTheKeyboardsReach)
{
    class PrefsWindow& w = PrefsWindow();
    // focusWidget() returns null unless a window of the application is active, and the key clicks
    // below need a target.
    QApplication::setActiveWindow(&w);
    w.PushButton2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Comparing against each hidden box catches the focus landing there even if Space had no
    // effect.
    for (QWidget* hidden : {w.ThumbSelectCheckBox, w.FolderCheckBox, w.DovecraneCheckBox})
        EXPECT_NE(QApplication::focusWidget(), hidden) << hidden->objectName().toStdString();
    EXPECT_FALSE(w.ThumbSelectCheckBox->Value());
    // Saves the set, so that the stored columns can confirm that nothing was ticked unseen.
    release(w.PushButton1);
    testsupport::runEventsFor(1);
    ASSERT_EQ(PrefsWindowIfOpen(), nullptr);
    auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT Thumbnail, ThumbnailFolder, ThumbnailDovecrane FROM Setup");
    ASSERT_TRUE(rs && !rs->Eof());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(rs->IdxField(i).BooleanValue()) << i;
}

// ---------------------------------------------------------------- frame

TEST_F(PrefsWindowTest, DefaultNameCountsTheStoredSets)
{
    // The suggested number is the count of stored sets plus one: none gives "Settings 1", and the
    // three rows added below give "Settings 4".
    EXPECT_EQ(PrefsWindow().SettingsNameText->Text(), "Settings 1");
    PrefsWindow().Close();
    for (const char* name : {"A", "B", "C"}) {
        SettingsRow row;
        row.SettingsName = name;
        ASSERT_TRUE(insertSettingsRow(*PrefsModule::PelSettingsDB, row));
    }
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    // The rows were inserted directly, so the command window has to reload its list before the
    // editor opens again.
    CommandWindow().PopulateSettingsList();
    EXPECT_EQ(PrefsWindow().SettingsNameText->Text(), "Settings 4");
}

// Showing the editor again while it is open brings the same window forward, edits and all.
TEST_F(PrefsWindowTest, ShowingAnOpenEditorKeepsWhatIsBeingEdited)
{
    class PrefsWindow& w = PrefsWindow();
    w.SettingsNameText->setText("Half done");
    w.GridSlider->setValue(4);
    w.TabPanel1->setValue(2);
    CommandWindow().OpenPrefs_Action();
    // Comparing addresses shows that it is the same window, not a new one filled with the same
    // values.
    EXPECT_EQ(&PrefsWindow(), &w);
    EXPECT_EQ(w.SettingsNameText->Text(), "Half done");
    EXPECT_EQ(w.GridSlider->Value(), 4);
    EXPECT_EQ(w.TotalColumns, 4);
    EXPECT_EQ(w.TabPanel1->Value(), 2);
    // The height that belongs to page 2, so the window was not laid out anew for another page.
    EXPECT_EQ(w.Height(), 431);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PrefsWindowTest, HeightFollowsThePageAndTheBottomControlsFollowIt)
{
    class PrefsWindow& w = PrefsWindow();
    EXPECT_EQ(w.Title(), "Preferences Window");
    // The bottom controls keep their distance from the lower edge: the save button sits at height
    // - 41 and the panel is height - 92 tall, so 321 gives 280 and 229. Page 2 is visited twice,
    // once coming from a shorter page and once from a taller one, because offsets that add up
    // would show on the way back.
    struct Case { int page, height, saveTop, panelHeight; } cases[] = {
        {1, 321, 280, 229}, {2, 431, 390, 339}, {0, 599, 558, 507}, {2, 431, 390, 339}};
    for (const Case& c : cases) {
        w.TabPanel1->setValue(c.page);
        EXPECT_EQ(w.Height(), c.height) << c.page;
        EXPECT_EQ(w.Width(), 514);
        EXPECT_EQ(w.PushButton1->Top(), c.saveTop);
        EXPECT_EQ(w.Height() - (w.PushButton2->Top() + w.PushButton2->Height()), 21);
        // The name field sits at 526 when the window is 599 high and moves by the difference; at
        // 321 it is at 248.
        EXPECT_EQ(w.SettingsNameText->Top(), 526 + c.height - 599);
        EXPECT_EQ(w.TabPanel1->Height(), c.panelHeight);
        // Controls at the top of the page must not move along.
        EXPECT_EQ(w.ImageGrid->Top(), 40);
    }
}

TEST_F(PrefsWindowTest, SaveIsRefusedWithFileNamesAndNoFont)
{
    class PrefsWindow& w = PrefsWindow();
    // Without an active window the focus check below would see null.
    QApplication::setActiveWindow(&w);
    w.ShowNameCheckBox->setValue(true);
    release(w.PushButton1);
    // The refusal must leave everything open to correction: one message, the focus on the font
    // menu, the window still there and no row stored.
    EXPECT_EQ(MessageBoxScript::shownTexts(),
              std::vector<std::string>{"You must select a font if you wish to display file names on photos!"});
    EXPECT_EQ(MessageBoxScript::shown()[0].icon, platform::BoxIcon::Caution);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.FontMenu));
    EXPECT_EQ(PrefsWindowIfOpen(), &w);
    EXPECT_EQ(setCount(), 0);

    // Without file names the placeholder is saved as the font.
    w.ShowNameCheckBox->setValue(false);
    release(w.PushButton1);
    testsupport::runEventsFor(1);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    EXPECT_EQ(setCount(), 1);
}

TEST_F(PrefsWindowTest, CancelEscapeAndReturnNeverSave)
{
    {
        // The reference is confined to this block because Escape closes the window it refers to.
        class PrefsWindow& w = PrefsWindow();
        QApplication::setActiveWindow(&w);
        w.SettingsNameText->setFocus();
        QTest::keyClick(w.SettingsNameText, Qt::Key_Return);
        // Return in the name field must not act as a click on the save button.
        EXPECT_EQ(PrefsWindowIfOpen(), &w);
        QTest::keyClick(w.SettingsNameText, Qt::Key_Escape);
        EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    }
    testsupport::runEventsFor(1);
    PrefsWindow().PushButton2->click();
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    // Covers both windows, the one closed by Escape and the one closed by Cancel.
    EXPECT_EQ(setCount(), 0);
}

TEST_F(PrefsWindowTest, UseSetupWizardWritesTheFlagAndHandsOver)
{
    class PrefsWindow& w = PrefsWindow();
    EXPECT_FALSE(w.CheckBox1->Value());
    w.CheckBox1->setValue(true);
    // The flag is stored as soon as the box is ticked, while the window changes follow later;
    // closing the editor is not what saves it.
    EXPECT_EQ(wizardFlag(), "True");
    EXPECT_EQ(PrefsWindowIfOpen(), &w) << "the hand-over waits for its timers";
    EXPECT_TRUE(testsupport::waitUntil([] { return PrefsWindowIfOpen() == nullptr; }, 30000));
    EXPECT_TRUE(testsupport::waitUntil([] { return WizardWindowIfOpen() != nullptr; }, 30000));
    EXPECT_EQ(setCount(), 0);
    // The checks above do not stop the test, so the wizard may be missing here. Closing it keeps
    // it from staying open through the following steps.
    if (auto* wizard = WizardWindowIfOpen()) wizard->Close();
    testsupport::runEventsFor(1);

    // The box starts unchecked whatever the flag holds; unchecking writes "False".
    class PrefsWindow& again = PrefsWindow();
    EXPECT_FALSE(again.CheckBox1->Value());
    again.CheckBox1->setValue(true);
    again.CheckBox1->setValue(false);
    EXPECT_EQ(wizardFlag(), "False");
    // Unticking the box writes the flag back, but the hand-over that ticking started still closes
    // the window.
    EXPECT_TRUE(testsupport::waitUntil([] { return PrefsWindowIfOpen() == nullptr; }, 30000));

    // Without its row the flag is written all the same.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Wizard"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    // An update alone would change nothing in an empty table, so the row has to be created again.
    PrefsWindow().CheckBox1->setValue(true);
    EXPECT_EQ(wizardFlag(), "True");
}

// Another program reading the file past the wait makes the commit fail: reported, nothing kept.
TEST_F(PrefsWindowTest, UseSetupWizardReportsAFlagThatCannotBeCommitted)
{
    // Shortens the wait for a locked database so that the failure comes quickly.
    testsupport::ShortBusyTimeout wait(50);
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Connect());
    // Commits a known starting value, so that "False" at the end can be told from a flag that was
    // written.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("UPDATE Wizard SET WizardOn = 'False'"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    class PrefsWindow& w = PrefsWindow();
    {
        // A reader in SQLite can let another connection prepare its change and still block the
        // commit, which then fails with code 5, busy. The lock has to be held while the box is
        // ticked, and it ends with the block.
        testsupport::ForeignLock reader(PrefsModule::PelSettingsDB->DatabaseFile(), testsupport::ForeignLock::Kind::Read);
        ASSERT_TRUE(reader.held());
        w.CheckBox1->setValue(true);
    }
    EXPECT_EQ(platform::MessageBoxScript::shownTexts(), std::vector<std::string>{"Database Error: 5\n\ndatabase is locked"});
    // This query uses the same connection, which would see its own uncommitted change, so "False"
    // also shows that the failed write was rolled back.
    EXPECT_EQ(wizardFlag(), "False") << "the flag as it was before";
}

// With the fonts installed here "(Cropping may occur)" once needed a second line its place does not have.
TEST_F(PrefsWindowTest, TheSubCaptionsUnderTheBoxesAreWhole)
{
    class PrefsWindow& w = PrefsWindow();
    testsupport::runEventsFor(1);
    for (platform::Label* l : {w.LandscapeFillText1, w.LandscapeFillText, w.dropshadowstatic}) {
        // A wrapping label needs the height its text takes at the present width; any other label
        // needs the height of its one line.
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        EXPECT_LE(needed, l->height()) << l->Text();
        // A line that does not wrap can also be cut off at the side, so its width counts too.
        if (!l->wordWrap()) EXPECT_LE(l->sizeHint().width(), l->width()) << l->Text();
    }
}

// The "Text Options" headings are laid out 10 pixels high for 12-pixel text; they keep that
// height and still show their line whole.
TEST_F(PrefsWindowTest, TheTextOptionsHeadingsAreWholeAtTheirLaidOutHeight)
{
    class PrefsWindow& w = PrefsWindow();
    w.TabPanel1->setValue(2);
    testsupport::runEventsFor(1);
    for (const char* name : {"BrightnessText1", "BrightnessText11", "BrightnessText111"}) {
        auto* l = w.findChild<platform::Label*>(name);
        ASSERT_NE(l, nullptr) << name;
        // Height() and height() are two different things here: the first is the laid-out height,
        // which must stay 10, and the second is the Qt widget's real height, which may be larger
        // to hold the line.
        EXPECT_EQ(l->Height(), 10) << name;
        EXPECT_GE(l->height(), l->sizeHint().height()) << name << ": the widget holds its line";
    }
}

TEST_F(PrefsWindowTest, ScreenshotsOfTheThreePages)
{
    const QString stage = writeFile("stage.jpg", fixtures::makeJpeg(fixtures::quadrants(400, 300, Qt::red, Qt::green, Qt::blue, Qt::white)));
    class PrefsWindow& w = PrefsWindow();
    // Settings on all three pages are changed before the first shot, so that each picture shows a
    // page in use and not its defaults.
    w.GridSlider->setValue(3);
    w.ShrinkSlider->setValue(25);
    w.HeaderSpaceText->setText("120");
    platform::OpenDialogScript::queue(stage.toStdString());
    // Calls the background button's handler directly; it picks up the file queued just before.
    w.BGBtn_MouseUp();
    w.ShowNameCheckBox->setValue(true);
    w.MagentaSlider->setValue(60);
    w.BoldBtn->Push();
    const char* names[] = {"prefs-display-grid.png", "prefs-backgrounds.png", "prefs-text-options.png"};
    for (int page = 0; page < 3; ++page) {
        w.TabPanel1->setValue(page);
        testsupport::runEventsFor(20);
        // grab() renders the window into a picture without reading the screen. The shots are kept
        // for people to look at: the test checks their width and that they were saved, and
        // compares no pixels.
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.width(), 514);
        EXPECT_TRUE(shot.save(QString(PEL_TEST_ARTIFACTS) + "/" + names[page]));
    }
}

}
