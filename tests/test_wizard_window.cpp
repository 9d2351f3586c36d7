/*
 * Drives the real setup wizard through its buttons, link, sliders and scripted message boxes, and
 * checks what the window shows and what it leaves in the settings database. One fixture covers
 * paging and layout and needs no database of its own; the other builds a fresh database and
 * operator window for each test, because leaving the wizard writes a flag and arms a timer there.
 * Message box and file dialog answers come from queues, so a test queues its answer before the
 * action that asks. Windows are process-wide, which is why both fixtures close the wizard in
 * TearDown: the next test must start on a newly opened one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QImage>
#include <QPixmap>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/BevelButton.h"
#include "platform/Database.h"
#include "platform/FileDialogs.h"
#include "platform/PopupMenu.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PagePanel.h"
#include "platform/PushButton.h"
#include "platform/Timer.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/ProjectPictures.h"
#include "support/ForeignLock.h"
#include "support/JpegFixtures.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"
#include "wizard/WizardWindow.h"

namespace {

// The accessor hides the class's name.
using Wizard = class WizardWindow;
using platform::BoxAnswer;
using platform::MessageBoxScript;

// Calls the accessor function, then lets events run briefly so that opening and the resize it
// causes have settled before a test measures positions.
Wizard& openWizard()
{
    Wizard& w = WizardWindow();
    testsupport::runEventsFor(20);
    return w;
}

// Looks the window up with WizardWindowIfOpen, since calling WizardWindow() here could create a
// window merely to close it. With no wizard open it just runs events.
void closeWizard()
{
    if (Wizard* w = WizardWindowIfOpen()) w->Close();
    testsupport::runEventsFor(20);
}

// The indicator row of a page, left to right.
std::vector<platform::Canvas*> indicatorsOf(Wizard& w, int page)
{
    // The field numbers do not follow screen order: page 2 counts down from 13 to 10, and page 4
    // has Canvas22 in third place. The welcome page has no row, so page 0 gives an empty list and
    // loops over it check nothing.
    switch (page) {
    case 1: return {w.Canvas3, w.Canvas4, w.Canvas5, w.Canvas6};
    case 2: return {w.Canvas13, w.Canvas12, w.Canvas11, w.Canvas10};
    case 3: return {w.Canvas15, w.Canvas16, w.Canvas19, w.Canvas18};
    case 4: return {w.Canvas23, w.Canvas24, w.Canvas22, w.Canvas25};
    default: return {};
    }
}

bool samePicture(const platform::Picture& a, const platform::Picture& b)
{
    // The null test keeps two pictures that both failed to load from passing as equal.
    return !a.isNull() && a.image() == b.image();
}

// Shown on screen: the control and every parent up to the window are visible.
bool onScreen(QWidget* w) { return w->isVisibleTo(w->window()) && w->window()->isVisible(); }

// TearDown also runs after a failed ASSERT, so a test that stops halfway down the walk does not
// hand its page and height to the next one.
class WizardNavigation : public ::testing::Test {
protected:
    void TearDown() override { closeWizard(); }
};

// The bottom row is laid out at 450 for a height of 487. The window opens at 567, which is 80
// more, so the buttons are expected at 530.
TEST_F(WizardNavigation, OpensOnTheWelcomePageAt567High)
{
    Wizard& w = openWizard();
    EXPECT_EQ(w.Title(), "Pellucarte Settings");
    EXPECT_EQ(w.Page(), 0);
    EXPECT_EQ(w.Width(), 727);
    EXPECT_EQ(w.Height(), 567);
    EXPECT_TRUE(onScreen(w.PushButton3));
    EXPECT_EQ(w.PushButton3->Caption(), "Continue");
    EXPECT_EQ(w.PushButton9->Caption(), "Cancel");
    // The buttons keep their distance from the lower edge.
    EXPECT_EQ(w.PushButton3->Top(), 450 + 80);
}

// Walk forwards to Save and back to the welcome page: the height follows the page, and the
// bottom row keeps 37 pixels from the lower edge.
TEST_F(WizardNavigation, WalkForwardsAndBackwards)
{
    Wizard& w = openWizard();
    struct Step { platform::PushButton* Wizard::*button; int page; int height; };
    // Each row names the button to push and the page and height expected after it. Coming back to
    // the welcome page gives 487, not the 567 it opened with, because the extra height is set once
    // on opening. The last row goes forward again from that lower height.
    const Step walk[] = {
        {&Wizard::PushButton3, 1, 653},  {&Wizard::PushButton4, 2, 653},
        {&Wizard::PushButton5, 3, 487},  {&Wizard::PushButton6, 4, 487},
        {&Wizard::PushButton13, 3, 487}, {&Wizard::PushButton12, 2, 653},
        {&Wizard::PushButton11, 1, 653}, {&Wizard::PushButton10, 0, 487},
        {&Wizard::PushButton3, 1, 653},
    };
    for (const Step& s : walk) {
        platform::PushButton* button = w.*(s.button);
        SCOPED_TRACE(button->Name());
        // A button counts as on screen only if its page is the one showing, so this also proves
        // that the previous step landed on the right page. ASSERT ends the walk here, as later
        // rows would mean nothing.
        ASSERT_TRUE(onScreen(button));
        button->Push();
        EXPECT_EQ(w.Page(), s.page);
        EXPECT_EQ(w.Height(), s.height);
        EXPECT_EQ(w.Width(), 727);
        EXPECT_EQ(w.StepsPanel->Top(), -32);
        // The panel starts 32 pixels above the content and must still reach the lower edge: at
        // height 653 it is 685 high.
        EXPECT_EQ(w.StepsPanel->Height(), s.height + 32);
        for (platform::Canvas* c : indicatorsOf(w, s.page)) {
            EXPECT_TRUE(onScreen(c)) << c->Name();
            // A canvas 25 high at 450 ends at 475, which is 12 short of 487. At height 653 the row
            // has moved to 616 and ends at 641, again 12 short.
            EXPECT_EQ(c->Top() + c->Height(), s.height - 12) << c->Name();
        }
        // The rows of the other step pages sit at the same coordinates, so only the visibility of
        // their pages keeps them from showing.
        for (int other = 1; other <= 4; ++other)
            if (other != s.page)
                for (platform::Canvas* c : indicatorsOf(w, other)) EXPECT_FALSE(onScreen(c)) << c->Name();
        // The button just pushed now belongs to a hidden page, yet it must have moved with the
        // window: at height 653 it ends at 616 + 20 = 636, which is 17 above the edge.
        EXPECT_EQ(button->Top() + button->Height(), (s.page == 0 ? 487 : s.height) - 17);
        // The page on show carries the window's one default button: its forward button.
        platform::PushButton* const forward[] = {w.PushButton3, w.PushButton4, w.PushButton5, w.PushButton6, w.PushButton16};
        for (int page = 0; page < 5; ++page) EXPECT_EQ(forward[page]->Default(), page == s.page) << forward[page]->Name();
    }
}

// On page 2, for example, the row must read step1, step2a, step3, step4: the current-step picture
// stands at the page's own position and plain ones elsewhere.
TEST_F(WizardNavigation, EachStepShowsOnlyItsOwnStepAsCurrent)
{
    using Get = platform::Picture& (*)();
    const Get plain[] = {ProjectPictures::step1, ProjectPictures::step2, ProjectPictures::step3, ProjectPictures::step4};
    const Get current[] = {ProjectPictures::step1a, ProjectPictures::step2a, ProjectPictures::step3a, ProjectPictures::step4a};
    Wizard& w = openWizard();
    for (int page = 1; page <= 4; ++page) {
        const auto row = indicatorsOf(w, page);
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(row[step]->Name());
            EXPECT_EQ(row[step]->Left(), (std::vector{10, 34, 58, 84}[step]));
            EXPECT_EQ(row[step]->Width(), 25);
            EXPECT_TRUE(samePicture(row[step]->Backdrop(), step + 1 == page ? current[step]() : plain[step]()));
        }
    }
}


// Both texts of the last step are 12 points; the invitation's line break at its end is no line
// that needs room.
TEST_F(WizardNavigation, TheLastStepsTextsShowAtTheirOwnSize)
{
    Wizard& w = openWizard();
    // Jumps straight to the last page through the panel, without walking the buttons in between.
    w.StepsPanel->setValue(4);
    testsupport::runEventsFor(20);
    ASSERT_TRUE(onScreen(w.StaticText44));
    EXPECT_EQ(w.StaticText44->font().pixelSize(), 12);
    EXPECT_EQ(w.StaticText45->font().pixelSize(), 12);
    EXPECT_EQ(w.StaticText43->font().pixelSize(), 14);
    EXPECT_EQ(w.StaticText19->font().pixelSize(), 20);
    for (platform::Label* text : {w.StaticText44, w.StaticText45})
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << text->Name() << " loses a line";
}

// The link reads on from the end of the sentence's first line. Wherever the fonts put it, it lies
// inside the window, whole, and over none of the sentence's own text.
TEST_F(WizardNavigation, TheWelcomeLinkLiesWithinTheWindowOverNoText)
{
    Wizard& w = openWizard();
    platform::Label& link = *w.StaticText15;
    // Measures the text with the link's own font, so the expectations hold for whichever font the
    // machine supplies.
    const int textWidth = QFontMetrics(link.font()).horizontalAdvance(QString::fromStdString(link.Text()));
    EXPECT_GE(link.Left(), w.StaticText13->Left());
    EXPECT_LE(link.Left() + link.Width(), w.Width());
    EXPECT_LE(textWidth, link.Width()) << "the link's text is whole";

    // Without the link, its line shows nothing but the page.
    QWidget* page = link.parentWidget();
    // The strip is one text line high at the link's place, in page coordinates, because it is the
    // page that gets grabbed.
    const QRect line(link.x(), link.y(), link.width(), QFontMetrics(link.font()).height());
    const QImage withLink = page->grab(line).toImage();
    link.hide();
    const QImage under = page->grab(line).toImage();
    link.show();
    // The corner pixel stands for the bare page. Each pixel that differs from it with the link
    // hidden is ink from the sentence underneath.
    const QRgb ground = under.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x) inked += under.pixel(x, y) != ground;
    EXPECT_EQ(inked, 0) << "the sentence shows through the link";
    // Guards the check above: if the strip had missed the link, an empty strip would pass
    // unnoticed.
    EXPECT_NE(withLink, under);
}

// A fresh settings database in the test's own Documents folder, and the operator window.
class WizardWithStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets go of a database left open by an earlier test before its folder is deleted. The
        // folder must exist again before LoadSettingsDB makes the new file in it.
        PrefsModule::Release();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pellucarte Prefs";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_TRUE(PrefsModule::LoadSettingsDB());
        MessageBoxScript::clear();
        testsupport::freshCommandWindow();
    }
    // The windows close before the database is released, so none is left open over a database that
    // has gone. Answers still queued are dropped, or the next test's first box would take them.
    void TearDown() override
    {
        closeWizard();
        if (auto* e = PrefsWindowIfOpen()) e->Close();
        testsupport::closeCommandWindow();
        MessageBoxScript::clear();
        PrefsModule::Release();
    }

    // Reads the flag from the database itself, not from a control. A failed query or an empty
    // table gives "(no row)", which cannot be mistaken for "True" or "False".
    static std::string wizardFlag()
    {
        auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT WizardOn FROM Wizard");
        return rs && !rs->Eof() ? rs->Field("WizardOn").StringValue() : "(no row)";
    }
    // Returns -1 when the query fails, because 0 is a real answer that several tests expect.
    static int setCount()
    {
        auto rs = PrefsModule::PelSettingsDB->SQLSelect("SELECT count(*) AS n FROM Setup");
        return rs && !rs->Eof() ? static_cast<int>(rs->Field("n").IntegerValue()) : -1;
    }
    // A press on a control, as the mouse gives it, and what it posted; no timer fires meanwhile
    // (the link arms a 100 ms one that the tests look at).
    static void press(QWidget* w)
    {
        // The point (4, 4) lies near the control's corner and so hits the link whatever width its
        // font gave it. Only posted events are sent afterwards; running the event loop would let
        // the timer fire.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        QCoreApplication::sendPostedEvents();
    }
};

TEST_F(WizardWithStore, CancelAnsweredNoKeepsTheWizardAsItWas)
{
    Wizard& w = openWizard();
    MessageBoxScript::queue(BoxAnswer::No);
    press(w.PushButton9);
    ASSERT_EQ(MessageBoxScript::shownTexts(),
              std::vector<std::string>{"You are about to exit the Setup Wizard.\nAre you sure you wish to do this?"});
    EXPECT_EQ(MessageBoxScript::shown()[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(MessageBoxScript::shown()[0].icon, platform::BoxIcon::Question);
    // The same address shows that the window stayed open, rather than being closed and made again.
    EXPECT_EQ(WizardWindowIfOpen(), &w);
    EXPECT_EQ(w.Page(), 0);
    EXPECT_EQ(w.Height(), 567);
}

TEST_F(WizardWithStore, CancelAnsweredYesClosesAndWritesNothing)
{
    Wizard& w = openWizard();
    // Goes one step in and back first, so that the wizard has been used before Cancel and an
    // unwanted write would have had its chance.
    w.PushButton3->Push();
    w.PushButton10->Push();
    MessageBoxScript::queue(BoxAnswer::Yes);
    press(w.PushButton9);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    EXPECT_EQ(setCount(), 0);
    EXPECT_EQ(wizardFlag(), "True");
    EXPECT_EQ(CommandWindow().OpenPrefs->Mode(), 0);
}

TEST_F(WizardWithStore, LinkAnsweredNoChangesNothing)
{
    Wizard& w = openWizard();
    MessageBoxScript::queue(BoxAnswer::No);
    press(w.StaticText15);
    ASSERT_EQ(MessageBoxScript::shownTexts(),
              std::vector<std::string>{"You are leaving the Setup Wizard and going to your Preferences settings.\n"
                                       "Are you sure you wish to do this?"});
    EXPECT_EQ(WizardWindowIfOpen(), &w);
    EXPECT_EQ(wizardFlag(), "True");
    EXPECT_EQ(CommandWindow().OpenPrefs->Mode(), 0);
}

// After a yes, four things must hold together: the flag is "False", the wizard is gone, the
// operator window's timer is armed at 100, and no set was saved on the way out.
TEST_F(WizardWithStore, LinkAnsweredYesStoresFalseClosesAndArmsTheEditorTimer)
{
    Wizard& w = openWizard();
    MessageBoxScript::queue(BoxAnswer::Yes);
    press(w.StaticText15);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    EXPECT_EQ(wizardFlag(), "False");
    EXPECT_EQ(CommandWindow().OpenPrefs->Mode(), 1);
    EXPECT_EQ(CommandWindow().OpenPrefs->Period(), 100);
    EXPECT_EQ(setCount(), 0);
}

TEST_F(WizardWithStore, LinkStoresTheFlagEvenWithoutItsRow)
{
    // With the row gone an update alone would change nothing, so the store has to be able to
    // insert one.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->SQLExecute("DELETE FROM Wizard"));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    Wizard& w = openWizard();
    MessageBoxScript::queue(BoxAnswer::Yes);
    press(w.StaticText15);
    EXPECT_EQ(wizardFlag(), "False");
}

// Another program reading the file past the wait makes the commit fail: reported, nothing kept;
// the link hands over all the same.
TEST_F(WizardWithStore, LinkReportsAFlagThatCannotBeCommitted)
{
    testsupport::ShortBusyTimeout wait(50);
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Connect());
    Wizard& w = openWizard();
    {
        // SQLite cannot complete a commit while another connection holds a read lock, and reports
        // busy, code 5. The inner block ends the lock before the flag is read back below.
        testsupport::ForeignLock reader(PrefsModule::PelSettingsDB->DatabaseFile(), testsupport::ForeignLock::Kind::Read);
        ASSERT_TRUE(reader.held());
        MessageBoxScript::queue(BoxAnswer::Yes);
        press(w.StaticText15);
    }
    // The first box is the link's question and the second the error, hence index 1 below.
    ASSERT_EQ(MessageBoxScript::shownTexts().size(), 2u);
    EXPECT_EQ(MessageBoxScript::shownTexts()[1], "Database Error: 5\n\ndatabase is locked");
    EXPECT_EQ(wizardFlag(), "True");
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    EXPECT_EQ(CommandWindow().OpenPrefs->Mode(), 1);
}

// "Create Slideshow Settings..." follows the flag; the wizard's link and the editor's "Use Setup
// Wizard" box switch it, each window handing over through the operator window's 100 ms timers.
TEST_F(WizardWithStore, EditorAndWizardSwitchThroughBothLinks)
{
    auto create = [] {
        QTest::mousePress(CommandWindow().PushButton2, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(CommandWindow().PushButton2, Qt::LeftButton, {}, QPoint(4, 4));
        testsupport::runEventsFor(20);
    };
    // A set the settings manager's "Edit..." chose earlier is not loaded by a "Create".
    ASSERT_TRUE(PrefsModule::PelSettingsDB->InsertRecord("Setup", {{"SettingsName", "Stored"}, {"Columns", 3}}));
    ASSERT_TRUE(PrefsModule::PelSettingsDB->Commit());
    CommandWindow().PopulateSettingsList();
    // Leaves the state of an earlier "Edit..." behind on purpose; create() has to reset it, as the
    // check on UpdatePrefs further down shows.
    Items::UpdatePrefs = true;
    Items::GetSettingsID = "1";

    create();
    Wizard* wizard = WizardWindowIfOpen();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    EXPECT_FALSE(Items::UpdatePrefs);
    // One set is already stored, so the name offered for a new one is "Settings 2".
    EXPECT_EQ(wizard->SettingsNameText->Text(), "Settings 2");

    MessageBoxScript::queue(BoxAnswer::Yes);
    press(wizard->StaticText15);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr) << "the editor comes with the timer";
    // The timer needs about 100 ms; the long limit only keeps a slow machine from failing.
    ASSERT_TRUE(testsupport::waitUntil([] { return PrefsWindowIfOpen() != nullptr; }, 30000));
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);
    PrefsWindowIfOpen()->Close();
    testsupport::runEventsFor(20);

    create();
    ASSERT_NE(PrefsWindowIfOpen(), nullptr);
    EXPECT_EQ(WizardWindowIfOpen(), nullptr);

    // The editor's box hands back; opened on a stored set, the wizard shows that set.
    PrefsWindowIfOpen()->Close();
    testsupport::runEventsFor(20);
    Items::UpdatePrefs = true;
    Items::GetSettingsID = "1";
    class PrefsWindow& editor = PrefsWindow();
    EXPECT_EQ(editor.SettingsNameText->Text(), "Stored");
    // The flag changes at once, while the wizard appears later through a timer. The reference to
    // the editor is not used after the wait, since that window has closed by then.
    editor.CheckBox1->setValue(true);
    EXPECT_EQ(wizardFlag(), "True");
    ASSERT_TRUE(testsupport::waitUntil([] { return WizardWindowIfOpen() != nullptr; }, 30000));
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    // UpdatePrefs must survive this hand-over, because it is what makes the wizard load set "1" on
    // opening, with the 3 columns stored above.
    EXPECT_TRUE(Items::UpdatePrefs);
    EXPECT_EQ(WizardWindowIfOpen()->SettingsNameText->Text(), "Stored");
    EXPECT_EQ(WizardWindowIfOpen()->GridSlider->Value(), 3);
    closeWizard();

    create();
    EXPECT_NE(WizardWindowIfOpen(), nullptr);
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    // Switching back and forth must not save anything: the one set inserted at the start is still
    // the only one.
    EXPECT_EQ(setCount(), 1);
}

// Screenshots of the welcome page and the four steps as they open, then of steps 2 and 3 in use.
TEST_F(WizardWithStore, Screenshots)
{
    Wizard& w = openWizard();
    QDir().mkpath(PEL_TEST_ARTIFACTS);
    // Shows a page, lets it settle, then checks the size and stores the picture. The welcome page
    // has to be taken first: it keeps its opening height of 567 only until the page first changes.
    auto save = [&w](int page, const char* name) {
        w.StepsPanel->setValue(page);
        testsupport::runEventsFor(20);
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(727, page == 1 || page == 2 ? 653 : page == 0 ? 567 : 487)) << name;
        EXPECT_TRUE(shot.save(QString(PEL_TEST_ARTIFACTS) + "/" + name));
    };
    save(0, "wizard-0-welcome.png");
    save(1, "wizard-1-layout.png");
    save(2, "wizard-2-backgrounds.png");
    save(3, "wizard-3-text.png");
    save(4, "wizard-4-name.png");

    QTemporaryDir dir;
    const QString stage = dir.filePath("stage.jpg");
    ASSERT_TRUE(fixtures::writeFile(stage, fixtures::makeJpeg(fixtures::quadrants(400, 300, Qt::red, Qt::green, Qt::blue, Qt::white))));
    // Script answers replace the file dialog. One path is queued ahead of each handler call, as
    // each asks for one file.
    platform::OpenDialogScript::enable(true);
    platform::OpenDialogScript::queue(stage.toStdString());
    w.BGBtn_MouseUp();
    platform::OpenDialogScript::queue(stage.toStdString());
    w.HoldingImageBtn_MouseUp();
    w.FeatureImage->setValue(true);
    w.GridSlider->setValue(4);
    w.ShrinkSlider->setValue(15);
    // Ticked ahead of the colour, bold and font steps, whose groups are created disabled.
    w.ShowNameCheckBox->setValue(true);
    w.CyanSlider->setValue(80);
    w.YellowSlider->setValue(30);
    w.BoldBtn->Push();
    // The font may not be installed. Then the menu stays as it was and the test goes on with the
    // font already chosen.
    if (const int dejaVu = w.FontMenu->FindRow("DejaVu Serif"); dejaVu > 0) w.FontMenu->setListIndex(dejaVu);
    save(1, "wizard-1-layout-four-per-row.png");
    save(2, "wizard-2-backgrounds-set.png");
    save(3, "wizard-3-text-on.png");
    platform::OpenDialogScript::clear();
}

}
