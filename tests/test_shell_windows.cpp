// The splash, About and help windows and the menu bar: shapes and positions as computed from the
// picture and the main screen (1920 x 1080 here), the transparency fallback, the links, the help page.
#include "shell/AboutDialog.h"
#include "shell/App.h"
#include "shell/HelpWIndow.h"
#include "shell/Menu.h"
#include "shell/ProjectPictures.h"
#include "shell/SplashScreen.h"

#include "BuildSettings.h"
#include "operator/CommandWindow.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/Timer.h"
#include "platform/Transparency.h"
#include "support/OperatorWindow.h"
#include "support/Wait.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

using platform::MessageBoxScript;

namespace {

constexpr int MainWidth = 1920;
const QColor PictureColour(200, 40, 60);

// A picture of the given size in one colour whose left quarter is transparent (mask white) and whose
// next quarter is half transparent, as an About or splash picture with a shape.
platform::Picture shapedPicture(int w, int h)
{
    platform::Picture pic(w, h);
    pic.image().fill(PictureColour);
    // White in the mask takes picture away and black keeps it, so the mask starts black and the
    // two left quarters are painted over it. Integer division sets the edges: at width 301 a
    // quarter is 75, giving white for columns 0 to 74, grey for 75 to 149 and black from 150 on.
    // The tests pick their probe columns from these bands.
    QImage& mask = pic.mask(true);
    mask.fill(0);
    QPainter p(&mask);
    p.fillRect(0, 0, w / 4, h, QColor(255, 255, 255));
    p.fillRect(w / 4, 0, w / 4, h, QColor(128, 128, 128));
    return pic;
}

// What the window shows: its content drawn over a transparent ground.
QImage shown(platform::Window& window)
{
    QImage img(window.content()->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // DrawChildren is passed without DrawWindowBackground, so the widget's own background is not
    // filled in. A pixel that nothing paints keeps alpha 0, which is what the see-through checks
    // rely on.
    window.content()->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Sends a left press and release straight to the target, synchronously and without hit testing,
// with the point in the target's own coordinates. A press the target ignores is passed by Qt to
// its parent. The target is used again after the press, so it has to outlive the handling of that
// press.
void click(QWidget* target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    // The released button is named as the cause, but the set of buttons still down is empty, as Qt
    // reports a real release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// The message script, the transparency switch, the URL hook, the two pictures and the help folder
// are shared by the whole process. SetUp and TearDown put them back so that a test sees what it
// set itself, whatever ran before it.
class ShellWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageBoxScript::clear();
        platform::setTransparencyRefusedForTest(false);
        // Links are recorded in opened_ instead of reaching a browser. The hook holds this
        // fixture's address, so it must not stay installed after the fixture is gone.
        platform::setShowURLHook([this](const std::string& url) { opened_.push_back(url); });
    }
    void TearDown() override
    {
        for (platform::Window* w : platform::Window::OpenWindows()) w->Close();
        testsupport::runEventsFor(5);
        platform::setTransparencyRefusedForTest(false);
        // Replaces the hook that captured this fixture. Left in place, it would write into a
        // destroyed vector as soon as a later test opened a link.
        platform::setShowURLHook([](const std::string&) {});
        // The tests without a picture depend on these being empty again, since the windows take
        // their size and shape from them.
        App().SplashScreenBG = {};
        App().AboutPageBG = {};
        HelpWIndow::setHelpFolderBaseForTest("");
    }
    std::vector<std::string> opened_;
};

}

TEST(MenuBar, FileEditHelpWithTheirItemsInOrder)
{
    using Kind = platform::MenuItem::Kind;
    // The function Menu hides the class of the same name, so the type has to be written with the
    // class keyword. The same goes for the window classes below.
    class Menu& menu = Menu();
    EXPECT_EQ(&Menu(), &menu);
    const platform::MenuBar& bar = menu;
    const struct Row { const char* menu; const char* name; const char* text; const char* shortcut; Kind kind; bool autoEnable; } rows[] = {
        {"UntitledMenu5", "FileQuit", "Quit", "Cmd+Q", Kind::Quit, true},
        {"UntitledMenu3", "EditUndo", "Undo", "Cmd+Z", Kind::Plain, false},
        {"UntitledMenu3", "UntitledMenu4", "-", "", Kind::Separator, false},
        {"UntitledMenu3", "EditCut", "Cut", "Cmd+X", Kind::Plain, false},
        {"UntitledMenu3", "EditCopy", "Copy", "Cmd+C", Kind::Plain, false},
        {"UntitledMenu3", "EditPaste", "Paste", "Cmd+V", Kind::Plain, false},
        {"UntitledMenu3", "EditClear", "Clear", "", Kind::Plain, false},
        {"HelpMenu", "AppleAboutthisapplication", "About Pellucarte\u2122...", "", Kind::Plain, true},
        {"HelpMenu", "AppHelpDoc", "Pellucarte\u2122 Help...", "", Kind::Plain, true},
        {"HelpMenu", "HelpCheckforUpdates", "Check for Updates...", "", Kind::Plain, true},
    };
    ASSERT_EQ(bar.Count(), 3);
    const char* titles[][2] = {{"UntitledMenu5", "File"}, {"UntitledMenu3", "Edit"}, {"HelpMenu", "Help"}};
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(bar.Menu(m).Name(), titles[m][0]);
        EXPECT_EQ(bar.Menu(m).Text(), titles[m][1]);
    }
    EXPECT_TRUE(bar.Menu(2).AutoEnable());
    EXPECT_FALSE(bar.Menu(0).AutoEnable());
    // One running position per menu: a row is checked against the item whose index is the number
    // of earlier rows for that menu. EditCopy is the fourth Edit row, so it is read at index 3.
    // Rows of one menu must therefore stay in menu order.
    int index[3] = {0, 0, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int m = std::string(row.menu) == "UntitledMenu5" ? 0 : std::string(row.menu) == "UntitledMenu3" ? 1 : 2;
        const platform::MenuItem& item = bar.Menu(m).Item(index[m]++);
        EXPECT_EQ(item.Name(), row.name);
        EXPECT_EQ(item.Text(), row.text);
        EXPECT_EQ(item.Shortcut(), row.shortcut);
        EXPECT_EQ(item.kind(), row.kind);
        EXPECT_EQ(item.AutoEnable(), row.autoEnable);
        // Compares addresses, so a copy with equal fields would fail.
        EXPECT_EQ(bar.Find(row.name), &item);   // found by name at any depth
    }
    // The counters now hold the rows seen for each menu: 1, 6 and 3. An extra item at the end of a
    // menu, which the loop above would not notice, fails here.
    for (int m = 0; m < 3; ++m) EXPECT_EQ(bar.Menu(m).Count(), index[m]);
    // "™" is U+2122 and "..." three full stops.
    EXPECT_EQ(bar.Find("AppHelpDoc")->Text(), "Pellucarte\xE2\x84\xA2 Help...");
}

TEST(MenuBar, WindowAnswersOnlyTheItemsItBinds)
{
    platform::Application::instance()->setMenuBar(&Menu());
    class HelpWIndow& help = HelpWIndow();
    ASSERT_FALSE(help.isClosed());
    ASSERT_NE(help.qtMenuBar(), nullptr);
    EXPECT_TRUE(help.MenuBarVisible());
    // Being enabled follows what the window handles and not the item's AutoEnable flag: EditCut
    // has the flag off and is enabled, while AppHelpDoc has it on and is disabled.
    const struct { const char* item; bool enabled; } cases[] = {
        {"FileQuit", true}, {"EditUndo", false}, {"EditCut", true}, {"EditCopy", true},
        {"EditPaste", true}, {"EditClear", true}, {"AppHelpDoc", false}, {"HelpCheckforUpdates", false},
    };
    for (const auto& c : cases) {
        ASSERT_NE(help.menuAction(c.item), nullptr) << c.item;
        EXPECT_EQ(help.menuAction(c.item)->isEnabled(), c.enabled) << c.item;
    }
    // The menu spells the shortcut Cmd+C; the Qt action carries it as Ctrl+C.
    EXPECT_EQ(help.menuAction("EditCopy")->shortcut(), QKeySequence("Ctrl+C"));
    // Copy acts on the viewer's selection.
    help.HTML->setPlainText("selected words");
    help.HTML->selectAll();
    EXPECT_TRUE(help.ChooseMenuItem("EditCopy"));
    EXPECT_FALSE(help.ChooseMenuItem("EditUndo"));
    help.Close();
    testsupport::runEventsFor(5);
    platform::Application::instance()->setMenuBar(nullptr);
}

TEST(ShapedPlace, OperatorWindowHandOverFormula)
{
    // Left is half the free width, and top is half the free height less a fifth of the window's
    // height. For 390 x 700 on 1440 x 900 that is 1050 / 2 = 525 and 100 - 140 = -40. The last row
    // tells truncation from rounding down: -226.9 gives -226, not -227.
    const struct { int sw, sh, w, h, left, top; } cases[] = {
        {1440, 900, 390, 467, 525, 123},     // 216.5 - 93.4 = 123.1
        {1440, 900, 390, 700, 525, -40},     // a fifth of the height above the free half: not clamped
        {1920, 1080, 779, 467, 570, 213},    // 306.5 - 93.4 = 213.1
        {300, 200, 390, 467, -45, -226},     // -133.5 - 93.4: truncated toward zero
    };
    for (const auto& c : cases) {
        const HandOverPlace p = OperatorWindowPlace(c.sw, c.sh, c.w, c.h);
        EXPECT_EQ(p.left, c.left) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
        EXPECT_EQ(p.top, c.top) << c.sw << "x" << c.sh << " " << c.w << "x" << c.h;
    }
}

TEST_F(ShellWindows, SplashTakesThePictureShapeCentredOnTheMainScreen)
{
    // The picture must be set before the first call of SplashScreen(), which opens the window with
    // the size and shape it finds then.
    App().SplashScreenBG = shapedPicture(301, 200);
    class SplashScreen& splash = SplashScreen();
    EXPECT_EQ(splash.Width(), 301);
    EXPECT_EQ(splash.Height(), 200);
    EXPECT_EQ(splash.Left(), 809);   // (1920 - 301) / 2 = 809.5
    EXPECT_FALSE(splash.MenuBarVisible());
    EXPECT_FALSE(splash.cg.isNull());
    EXPECT_TRUE(MessageBoxScript::shown().empty());
    EXPECT_EQ(splash.StaticText1->Text(), std::string("Version ") + BuildSettings::ShortVersion + " Build "
                                              + std::to_string(BuildSettings::BuildNumber));

    const QImage img = shown(splash);
    ASSERT_EQ(img.size(), QSize(301, 200));
    EXPECT_EQ(qAlpha(img.pixel(10, 10)), 0);                     // white mask: see-through
    // Alpha is the inverse of the mask: 255 - 128 = 127. The tolerance of 2 leaves room for
    // rounding in the blending.
    EXPECT_NEAR(qAlpha(img.pixel(100, 10)), 127, 2);             // grey mask: half
    EXPECT_EQ(img.pixel(250, 10), PictureColour.rgba());         // black mask: the picture
    img.save(QString(PEL_TEST_ARTIFACTS) + "/splash-shaped.png");
}

TEST_F(ShellWindows, SplashWiderThanTheScreenGoesPastItsLeftEdge)
{
    App().SplashScreenBG = shapedPicture(2000, 300);
    // (1920 - 2000) / 2 = -40: the window stays centred and is not pushed back to 0.
    EXPECT_EQ(SplashScreen().Left(), -40);
}

TEST_F(ShellWindows, SplashWithoutPictureKeepsItsLayout)
{
    class SplashScreen& splash = SplashScreen();
    EXPECT_EQ(splash.Width(), 419);
    EXPECT_EQ(splash.Height(), 420);
    EXPECT_TRUE(splash.Pic.isNull());
    EXPECT_TRUE(splash.cg.isNull());
    EXPECT_TRUE(MessageBoxScript::shown().empty());
    // The backdrop shows.
    const QImage img = shown(splash);
    const QImage backdrop = ProjectPictures::splashscreen2().image();
    // Without this check a backdrop that failed to load would make the pixel comparison below
    // meaningless.
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_EQ(img.pixel(5, 200), backdrop.pixel(5, 200));
}

TEST_F(ShellWindows, RefusedTransparencyLeavesARectangleWithThePictureOverTheBackdrop)
{
    // The refusal has to be in force before the window opens, because that is when transparency is
    // asked for.
    platform::setTransparencyRefusedForTest(true);
    App().SplashScreenBG = shapedPicture(400, 300);
    class SplashScreen& splash = SplashScreen();
    EXPECT_EQ(MessageBoxScript::shownTexts(), std::vector<std::string>{"Couldn't make window transparent"});
    EXPECT_TRUE(splash.cg.isNull());
    EXPECT_EQ(splash.Width(), 400);
    EXPECT_EQ(splash.Left(), 760);
    const QImage img = shown(splash);
    const QImage backdrop = ProjectPictures::splashscreen2().image();
    // Column 10 lies in the white quarter (0 to 99 at width 400). The mask still applies to the
    // picture when the window itself stays opaque, so the backdrop shows there.
    EXPECT_EQ(img.pixel(10, 250), backdrop.pixel(10, 250));   // under the see-through part
    EXPECT_EQ(img.pixel(350, 250), PictureColour.rgba());
}

TEST_F(ShellWindows, SplashHandsOverToTheOperatorWindowAfterSixSeconds)
{
    // An operator window left open by an earlier test would spoil the check below that the splash
    // has not opened one yet.
    testsupport::closeCommandWindow();
    class SplashScreen& splash = SplashScreen();
    EXPECT_EQ(splash.Timer1->Mode(), 1);
    EXPECT_EQ(splash.Timer1->Period(), 6000);
    EXPECT_EQ(CommandWindowIfOpen(), nullptr);
    // Runs the timer's action directly instead of waiting six seconds. The splash is closed by it,
    // so the splash reference must not be used from here on.
    splash.Timer1_Action();
    EXPECT_EQ(SplashScreenIfOpen(), nullptr);
    class CommandWindow* operatorWindow = CommandWindowIfOpen();
    ASSERT_NE(operatorWindow, nullptr);
    // The expected place is worked out from the window's actual size, so a change of its layout
    // does not break this test.
    const HandOverPlace expected = OperatorWindowPlace(1920, 1080, operatorWindow->Width(), operatorWindow->Height());
    EXPECT_EQ(operatorWindow->Left(), expected.left);
    EXPECT_EQ(operatorWindow->Top(), expected.top);
    testsupport::closeCommandWindow();
}

TEST_F(ShellWindows, AboutShowsItsPictureCentredWithLinksThatOpenAndKeepItOpen)
{
    App().AboutPageBG = shapedPicture(419, 420);
    class AboutDialog& about = AboutDialog();
    EXPECT_EQ(&AboutDialog(), &about);   // a second choice shows the same window
    EXPECT_EQ(about.Width(), 419);
    EXPECT_EQ(about.Left(), 750);
    EXPECT_FALSE(about.cg.isNull());
    EXPECT_EQ(about.StaticText1->Text(), VersionLine());
    EXPECT_EQ(about.StaticText9->Text(), std::string("http://") + BuildSettings::SupportHost + "/support/");
    EXPECT_EQ(about.StaticText10->Text(), BuildSettings::FeedbackEmail);
    const QImage img = shown(about);
    EXPECT_EQ(qAlpha(img.pixel(3, 3)), 0);
    EXPECT_EQ(img.pixel(400, 100), PictureColour.rgba());
    img.save(QString(PEL_TEST_ARTIFACTS) + "/about-shaped.png");

    click(about.StaticText9, QPoint(5, 5));
    EXPECT_EQ(opened_, std::vector<std::string>{SupportPageURL()});
    click(about.StaticText10, QPoint(5, 5));
    // The list keeps growing, so this checks the order too: the support page from the first click,
    // then the mail address.
    EXPECT_EQ(opened_, (std::vector<std::string>{SupportPageURL(), "mailto:" + std::string(BuildSettings::FeedbackEmail)}));
    EXPECT_EQ(AboutDialogIfOpen(), &about);

    // A press on a label without links reaches the window, and so does one on the picture: it closes.
    click(about.content(), QPoint(200, 100));
    EXPECT_EQ(AboutDialogIfOpen(), nullptr);
    // Still two entries: the click that closed the window opened no link.
    EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(ShellWindows, AboutWithoutPictureOpensAtItsLayoutSizeAndStillCloses)
{
    class AboutDialog& about = AboutDialog();
    EXPECT_EQ(about.Width(), 419);
    EXPECT_EQ(about.Height(), 420);
    EXPECT_TRUE(about.StaticText9->isVisible());
    EXPECT_TRUE(MessageBoxScript::shown().empty());
    click(about.content(), QPoint(200, 100));
    EXPECT_EQ(AboutDialogIfOpen(), nullptr);
}

TEST_F(ShellWindows, HelpShowsTheHelpPageInAViewerThatFollowsTheWindow)
{
    class HelpWIndow& help = HelpWIndow();
    ASSERT_EQ(HelpWIndowIfOpen(), &help);
    EXPECT_EQ(help.Title(), "Pellucarte\u2122 Help");
    EXPECT_EQ(help.Width(), 705);
    EXPECT_EQ(help.Height(), 890);
    EXPECT_EQ(help.HTML->geometry(), QRect(0, 0, 705, 878));
    EXPECT_TRUE(help.HTML->source().toLocalFile().endsWith("/Resources/help/index.html"));
    EXPECT_TRUE(help.HTML->toPlainText().contains("Pellucarte"));
    help.setBounds(help.Left(), help.Top(), 500, 600);
    // The viewer takes the full width and leaves 12 pixels free at the bottom, before and after
    // resizing: 890 - 12 = 878 and 600 - 12 = 588.
    EXPECT_EQ(help.HTML->geometry(), QRect(0, 0, 500, 588));
    EXPECT_EQ(&HelpWIndow(), &help);
}

TEST_F(ShellWindows, HelpWithoutItsPageShowsNothingEveryTime)
{
    QTemporaryDir empty;
    HelpWIndow::setHelpFolderBaseForTest(empty.path());
    // The second round shows that a failed opening leaves nothing behind that would make the next
    // call answer differently.
    for (int i = 0; i < 2; ++i) {
        HelpWIndow();
        EXPECT_EQ(HelpWIndowIfOpen(), nullptr);
        testsupport::runEventsFor(5);
        EXPECT_TRUE(platform::Window::OpenWindows().empty());
    }
    QDir(empty.path()).mkdir("help");   // the folder alone is not enough
    HelpWIndow();
    EXPECT_EQ(HelpWIndowIfOpen(), nullptr);
    EXPECT_TRUE(MessageBoxScript::shown().empty());
}

TEST_F(ShellWindows, ShippedPicturesCarryEveryLabelOnOpaqueGround)
{
    // The labels are white on the picture: where they stand, the picture must be there to carry them.
    ASSERT_TRUE(App().CheckPoint());
    class SplashScreen& splash = SplashScreen();
    class AboutDialog& about = AboutDialog();
    const std::pair<platform::Window*, const char*> windows[] = {{&splash, "splash"}, {&about, "about"}};
    for (const auto& [window, name] : windows) {
        SCOPED_TRACE(name);
        const QImage img = shown(*window);
        for (auto* label : window->content()->findChildren<platform::Label*>()) {
            // A label's geometry is relative to its parent, so it matches the image's coordinates
            // as long as the labels sit directly on the window's content.
            const QRect r = label->geometry();
            // QRect's bottomRight is the last pixel inside the rectangle, so these three points
            // all belong to the label.
            for (QPoint p : {r.topLeft(), r.bottomRight(), r.center()})
                EXPECT_EQ(qAlpha(img.pixel(p)), 255) << label->Name() << " at " << p.x() << "," << p.y();
        }
        QImage onDesk(img.size(), QImage::Format_ARGB32);
        onDesk.fill(QColor(90, 90, 90));
        // The temporary painter ends with this statement, so the image is finished before it is
        // saved. The grey ground makes both the white labels and the see-through parts visible in
        // the saved picture.
        QPainter(&onDesk).drawImage(0, 0, img);
        onDesk.save(QString(PEL_TEST_ARTIFACTS) + "/" + name + "-window.png");
    }
}
