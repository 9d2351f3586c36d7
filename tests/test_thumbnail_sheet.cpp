/*
 * Drives the thumbnail settings sheet through key presses, mouse clicks and direct calls on its
 * controls, then compares its fields, its sliders and the Items globals. The fixture makes a new
 * operator window for each test, and openFor() pushes one of its two panel buttons to get the
 * sheet for show 1 or 2. Message boxes and the folder chooser are scripted, so the tests read back
 * what was shown instead of answering it. A typed number is checked in two stages: while it is
 * typed, and when the field loses the focus.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "intake/SelectFolderWindow.h"
#include "operator/CommandWindow.h"
#include "platform/CheckBox.h"
#include "platform/FolderChooser.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"

using intake::SelectFolderWindowIfOpen;
using Sheet = class intake::SelectFolderWindow;

namespace {

const char* const SizeMessage = "You cannot create thumbnails smaller than 200 pixels.";

class ThumbnailSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Items::Reset();
        platform::MessageBoxScript::clear();
        // The scripted chooser is left without an answer, which counts as the operator cancelling
        // it; the Return test relies on this.
        platform::SelectFolderScript::enable(true);
        platform::SelectFolderScript::clear();
        window_ = &testsupport::freshCommandWindow();
    }
    void TearDown() override
    {
        // The sheet is a child of the operator window, so it goes first, while its parent is still
        // there.
        if (auto* sheet = SelectFolderWindowIfOpen()) sheet->Close();
        testsupport::closeCommandWindow();
        platform::MessageBoxScript::clear();
    }

    // The sheet as a panel's "Select..." button opens it.
    Sheet& openFor(int show)
    {
        (show == 1 ? window_->PushButton1 : window_->PushButton3)->Push();
        Sheet* sheet = SelectFolderWindowIfOpen();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // Focus inside the sheet, as the operator's clicks and tabs move it.
    static void focusInto(Sheet& sheet, QWidget* target)
    {
        // A widget reports hasFocus() only in the active window, hence the wait before the focus
        // is set. An ASSERT here ends this helper alone; the calling test goes on.
        QApplication::setActiveWindow(&sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, 30000));
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasFocus());
    }

    // Replaces the field's text as typing does.
    static void typeInto(platform::TextField* field, const QString& text)
    {
        // With everything selected, the first key replaces the old text. An empty text has no key
        // to do that, so Backspace deletes the selection.
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        else QTest::keyClicks(field, text);
    }

    class CommandWindow* window_ = nullptr;
};

}

TEST(ThumbnailSizeLimit, WiderOfTheFirstTwoScreens)
{
    // Only the first two widths count: with 1920, 1280 and 3840 the limit is 1920. No screens at
    // all give 0.
    const struct {
        std::vector<int> widths;
        int limit;
    } cases[] = {
        {{1920}, 1920},
        {{1920, 2560}, 2560},
        {{1920, 1280}, 1920},
        {{1920, 1280, 3840}, 1920},
        {{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(intake::thumbnailSizeLimit(c.widths), c.limit) << c.widths.size();
}

// Two rounds per show: the first changes the slider and the box and cancels, the second must show
// the defaults again.
TEST_F(ThumbnailSheetTest, OpensFreshForThePanelThatAskedAndRetitlesTheOperatorWindow)
{
    for (int show : {1, 2}) {
        Sheet& sheet = openFor(show);
        EXPECT_EQ(sheet.WhichSlideshowBtn, show);
        EXPECT_TRUE(sheet.Visible());
        EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet.parentWidget(), window_);
        EXPECT_EQ(sheet.Title(), "Thumbnail Image Settings");
        EXPECT_EQ(window_->Title(), "Thumbnail Image Settings");
        EXPECT_EQ(sheet.Width(), 499);
        EXPECT_EQ(sheet.Height(), 190);

        // Screens of 1920 and 1280: the wider one gives the size slider its top.
        EXPECT_EQ(sheet.MaxThumbSlider->Minimum(), 200);
        EXPECT_EQ(sheet.MaxThumbSlider->Maximum(), 1920);
        EXPECT_EQ(sheet.MaxThumbSlider->Value(), 1920);
        EXPECT_EQ(sheet.MaxThumbText->Text(), "1920");
        EXPECT_EQ(sheet.ThumbnailCompresionSlider->Minimum(), 20);
        EXPECT_EQ(sheet.ThumbnailCompresionSlider->Maximum(), 100);
        EXPECT_EQ(sheet.ThumbnailCompresionSlider->Value(), 75);
        EXPECT_EQ(sheet.ThumbnailCompresionText->Text(), "75");
        EXPECT_FALSE(sheet.CheckBox1->Value());
        for (QWidget* w : sheet.content()->findChildren<QWidget*>()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

        // What this opening changes is gone at the next.
        sheet.MaxThumbSlider->setValue(700);
        sheet.CheckBox1->setValue(true);
        sheet.CancelBtn->Push();
        // A closed sheet may still have its deletion queued. No event loop runs between the two
        // openings, so it is delivered here, before openFor() looks for the new sheet. The old
        // reference must not be used from here on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Sheet& again = openFor(show);
        EXPECT_EQ(again.MaxThumbSlider->Value(), 1920);
        EXPECT_FALSE(again.CheckBox1->Value());
        EXPECT_TRUE(again.MaxThumbSlider->isEnabled());
        again.CancelBtn->Push();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThumbnailSheetTest, ControlsSitWhereTheLayoutPutsThemAndFollowTheirAnchors)
{
    Sheet& sheet = openFor(1);
    const struct {
        platform::Control* control;
        QRect at;            // at 499 x 190
        // Growing by 100 each way shows the anchors: the Next button moves by 100 both ways, the
        // sliders only down, StaticText3 grows from 450 x 59 to 550 x 159, and CheckBox1 stays
        // put.
        QRect resized;       // at 599 x 290
    } cases[] = {
        {sheet.MaxThumbText, {157, 107, 40, 22}, {157, 207, 40, 22}},
        {sheet.MaxThumbSlider, {17, 85, 186, 16}, {17, 185, 186, 16}},
        {sheet.StaticText1, {17, 110, 138, 20}, {17, 210, 138, 20}},
        {sheet.ThumbnailCompresionText, {424, 108, 40, 22}, {424, 208, 40, 22}},
        {sheet.ThumbnailCompresionSlider, {278, 85, 186, 16}, {278, 185, 186, 16}},
        {sheet.StaticText2, {278, 109, 121, 20}, {278, 209, 121, 20}},
        {sheet.NextBtn, {399, 150, 80, 20}, {499, 250, 80, 20}},
        {sheet.CancelBtn, {278, 150, 80, 20}, {378, 250, 80, 20}},
        {sheet.StaticText3, {14, 15, 450, 59}, {14, 15, 550, 159}},
        {sheet.CheckBox1, {17, 149, 224, 20}, {17, 149, 224, 20}},
    };
    const auto rectOf = [](const platform::Control* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
    for (const auto& c : cases) EXPECT_EQ(rectOf(c.control), c.at) << c.control->Name();

    EXPECT_EQ(sheet.StaticText1->Text(), "Max Thumbnail Size:");
    EXPECT_EQ(sheet.StaticText2->Text(), "Thumbnail Quality:");
    EXPECT_EQ(sheet.StaticText3->Text(),
              "Set the size and compression of your slideshow thumbnails with the controls below.\r"
              "Click the Next Button to select your slideshow folder.");
    EXPECT_EQ(sheet.NextBtn->Caption(), "Next");
    EXPECT_EQ(sheet.CancelBtn->Caption(), "Cancel");
    EXPECT_EQ(sheet.CheckBox1->Caption(), "Use Original Size and Quality");
    EXPECT_TRUE(sheet.NextBtn->Default());

    // QPixmap::save() makes no folders, so the folder has to exist first. The picture is taken
    // before the resize and shows the sheet at 499 x 190.
    QDir().mkpath(PEL_TEST_ARTIFACTS);
    EXPECT_TRUE(sheet.grab().save(QString(PEL_TEST_ARTIFACTS) + "/thumbnail-settings-sheet.png"));

    sheet.resize(599, 290);
    for (const auto& c : cases) EXPECT_EQ(rectOf(c.control), c.resized) << c.control->Name();
}

TEST_F(ThumbnailSheetTest, SlidersAndFieldsFollowEachOther)
{
    Sheet& sheet = openFor(1);

    // Slider to field.
    sheet.MaxThumbSlider->setValue(800);
    EXPECT_EQ(sheet.MaxThumbText->Text(), "800");
    sheet.ThumbnailCompresionSlider->setValue(42);
    EXPECT_EQ(sheet.ThumbnailCompresionText->Text(), "42");

    // Field to slider, as the operator types. A number outside the slider's range stays in the
    // field as typed; the slider stops at its end.
    const struct {
        bool quality;
        const char* typed;
        const char* fieldAfter;
        // The slider takes the whole part, held within its range: 1000.9 gives 1000, and a size of
        // 150 gives 200. Text without a number, or no text, ends at the lower end, 200 or 20.
        int sliderAfter;
    } cases[] = {
        {false, "640", "640", 640},
        {false, "3000", "3000", 1920},
        {false, "150", "150", 200},
        {false, "abc", "abc", 200},
        {false, "1000.9", "1000.9", 1000},
        {true, "60", "60", 60},
        {true, "5", "5", 20},
        {true, "100", "100", 100},
        {true, "150", "100", 100},
        {true, "", "", 20},
    };
    for (const auto& c : cases) {
        platform::TextField* field = c.quality ? sheet.ThumbnailCompresionText : sheet.MaxThumbText;
        platform::Slider* slider = c.quality ? sheet.ThumbnailCompresionSlider : sheet.MaxThumbSlider;
        // Rows for one field follow each other, so the field keeps the focus between them, and the
        // raising to the lower limit, which comes when the focus is lost, does not touch these
        // results. The one change of field comes after 1000.9, which is above 200.
        focusInto(sheet, field);
        typeInto(field, c.typed);
        EXPECT_EQ(field->Text(), c.fieldAfter) << c.typed;
        EXPECT_EQ(slider->Value(), c.sliderAfter) << c.typed;
    }

    // A quality above 100 becomes "100" at once, all selected, ready to be typed over.
    focusInto(sheet, sheet.ThumbnailCompresionText);
    // The digits arrive one by one: 2 and 25 are within 100, and only the final 0 takes the value
    // over the limit.
    typeInto(sheet.ThumbnailCompresionText, "250");
    EXPECT_EQ(sheet.ThumbnailCompresionText->Text(), "100");
    EXPECT_EQ(sheet.ThumbnailCompresionText->selectedText(), "100");
}

TEST_F(ThumbnailSheetTest, FieldsAreRaisedToTheirLowerLimitWhenTheyLoseTheFocus)
{
    Sheet& sheet = openFor(1);
    const struct {
        bool quality;
        const char* typed;
        // Only the size field announces the change; quality is raised to 20 in silence.
        bool message;
        // The limit is compared with the fraction included: 199.5 and 19.9 are raised. A size that
        // is too large is not lowered, so 2500 stays although the slider stops at 1920.
        const char* fieldAfter;
        int sliderAfter;
    } cases[] = {
        {false, "150", true, "200", 200},
        {false, "199.5", true, "200", 200},
        {false, "", true, "200", 200},
        {false, "abc", true, "200", 200},
        {false, "200", false, "200", 200},
        {false, "2500", false, "2500", 1920},
        {true, "5", false, "20", 20},
        {true, "", false, "20", 20},
        {true, "19.9", false, "20", 20},
        {true, "20", false, "20", 20},
        {true, "90", false, "90", 90},
    };
    for (const auto& c : cases) {
        platform::MessageBoxScript::clear();
        platform::TextField* field = c.quality ? sheet.ThumbnailCompresionText : sheet.MaxThumbText;
        platform::Slider* slider = c.quality ? sheet.ThumbnailCompresionSlider : sheet.MaxThumbSlider;
        focusInto(sheet, field);
        typeInto(field, c.typed);
        // Leaving the field for the box is what sets off the check.
        sheet.CheckBox1->setFocus(Qt::TabFocusReason);

        const std::vector<std::string> expected = c.message ? std::vector<std::string> {SizeMessage} : std::vector<std::string> {};
        EXPECT_EQ(platform::MessageBoxScript::shownTexts(), expected) << c.typed;
        EXPECT_EQ(field->Text(), c.fieldAfter) << c.typed;
        EXPECT_EQ(slider->Value(), c.sliderAfter) << c.typed;
        if (std::string(c.fieldAfter) != c.typed) EXPECT_EQ(field->selectedText().toStdString(), c.fieldAfter) << c.typed;
    }
}

TEST_F(ThumbnailSheetTest, OriginalSizeBoxSetsItsShowsFlagAndTheSixControls)
{
    for (int show : {1, 2}) {
        Items::FullQuality1 = false;
        Items::FullQuality2 = false;
        Sheet& sheet = openFor(show);
        sheet.MaxThumbSlider->setValue(900);
        sheet.ThumbnailCompresionSlider->setValue(50);
        const std::vector<QWidget*> six = {sheet.StaticText1, sheet.StaticText2, sheet.MaxThumbSlider,
                                           sheet.MaxThumbText, sheet.ThumbnailCompresionSlider, sheet.ThumbnailCompresionText};
        const std::vector<QWidget*> others = {sheet.StaticText3, sheet.CheckBox1, sheet.NextBtn, sheet.CancelBtn};
        // References, so that each comparison below reads the flag as it stands after the click.
        bool& flag = show == 1 ? Items::FullQuality1 : Items::FullQuality2;
        const bool& otherFlag = show == 1 ? Items::FullQuality2 : Items::FullQuality1;

        for (bool checked : {true, false, true}) {
            // Aims at the box's left end, 5 pixels in, instead of the widget's centre, which is
            // the default of mouseClick().
            QTest::mouseClick(sheet.CheckBox1, Qt::LeftButton, {}, QPoint(5, sheet.CheckBox1->height() / 2));
            ASSERT_EQ(sheet.CheckBox1->Value(), checked);
            EXPECT_EQ(flag, checked) << "show " << show;
            EXPECT_FALSE(otherFlag) << "show " << show;
            for (QWidget* w : six) EXPECT_EQ(w->isEnabled(), !checked) << w->objectName().toStdString();
            for (QWidget* w : others) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(sheet.MaxThumbSlider->Value(), 900);
            EXPECT_EQ(sheet.ThumbnailCompresionSlider->Value(), 50);
        }
        sheet.CancelBtn->Push();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThumbnailSheetTest, CancelClosesRetitlesAndLeavesTheFlagAsItWasBeforeTheSheetOpened)
{
    const struct {
        int show;
        bool before;
        // The box starts cleared at each opening, so {true, false} with a flag that was true
        // leaves the box at false, and Cancel still has to give true back.
        std::vector<bool> clicks;   // the box's values, in order
    } cases[] = {
        {1, false, {true}},
        {2, false, {true}},
        {1, true, {true, false}},
        {2, true, {true, false, true}},
        {1, false, {}},
    };
    for (const auto& c : cases) {
        Items::FullQuality1 = c.before;
        // The other show's flag holds the opposite value, so a restore to the wrong show would be
        // noticed.
        Items::FullQuality2 = !c.before;
        window_->setTitle("Pellucarte™ Controls");
        Sheet& sheet = openFor(c.show);
        for (bool value : c.clicks) sheet.CheckBox1->setValue(value);
        sheet.MaxThumbSlider->setValue(333);
        sheet.CancelBtn->Push();

        EXPECT_EQ(SelectFolderWindowIfOpen(), nullptr);
        // Cancel sets a fixed title; the one set above, before opening, does not come back.
        EXPECT_EQ(window_->Title(), "Slideshow Controls");
        EXPECT_EQ(Items::FullQuality1, c.before) << "show " << c.show;
        EXPECT_EQ(Items::FullQuality2, !c.before) << "show " << c.show;
        EXPECT_EQ(Items::MaxThumbSize1, 1400) << "Cancel stores no size";
        EXPECT_EQ(Items::MaxThumbSize2, 1400);
        EXPECT_EQ(platform::SelectFolderScript::shownCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThumbnailSheetTest, ReturnPressesNext)
{
    Sheet& sheet = openFor(2);
    focusInto(sheet, sheet.MaxThumbText);
    typeInto(sheet.MaxThumbText, "640");
    // The key goes to the field, yet it works as a push of Next, the sheet's default button.
    QTest::keyClick(sheet.MaxThumbText, Qt::Key_Return);
    EXPECT_EQ(platform::SelectFolderScript::shownCount(), 1);
    // The chooser was cancelled: the values are stored and the sheet stays.
    EXPECT_EQ(Items::MaxThumbSize2, 640);
    EXPECT_EQ(SelectFolderWindowIfOpen(), &sheet);
}
