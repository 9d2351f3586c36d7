/*
 * Drives the on-screen keyboard and the settings editor together by sending mouse events to the
 * keyboard's picture, then reads back two texts: the keyboard's own buffer and the name field of
 * the editor. Both windows are reached through global accessors, so what one step leaves in them
 * is where the next step starts. The tests that type open the keyboard through the editor's
 * button, which also makes that editor's name field the target of the keys.
 */
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "editor/KeyboardWindow.h"
#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/ProjectPictures.h"
#include "support/Wait.h"

namespace {

// Gives each test a settings database of its own in a temporary folder, and closes whichever of
// the three shared windows the test left open.
class KeyboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Boxes are scripted before anything can raise one, since a real modal box would wait for
        // an answer nobody gives.
        platform::MessageBoxScript::enable(true);
        PrefsModule::PelSettingsDB = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(PrefsModule::CreateSettingsDatabaseFile());
        Items::UpdatePrefs = false;
    }
    void TearDown() override
    {
        // The IfOpen accessors return null for a closed window, where the plain ones could open it
        // again during cleanup.
        if (auto* k = KeyboardWindowIfOpen()) k->Close();
        if (auto* w = PrefsWindowIfOpen()) w->Close();
        if (auto* w = CommandWindowIfOpen()) w->Close();
        // Events left over from the closes run while the database is still set, so the reset has
        // to come last.
        testsupport::runEventsFor(1);
        PrefsModule::PelSettingsDB.reset();
    }

    // A real press at the middle of the zone, as the user clicks the picture.
    static void click(const char* zoneName)
    {
        // The word class is needed because the function of the same name hides the type.
        class KeyboardWindow& k = KeyboardWindow();
        platform::Canvas* z = k.zone(zoneName);
        // A failed ASSERT returns from this helper alone; the calling test goes on with its next
        // key.
        ASSERT_NE(z, nullptr) << zoneName;
        const QPoint at = z->mapTo(k.content(), QPoint(z->width() / 2, z->height() / 2));
        clickAt(at.x(), at.y());
    }
    static void clickAt(int x, int y)
    {
        class KeyboardWindow& k = KeyboardWindow();
        // The deepest child under the point gets the press, in its own coordinates; where no child
        // lies there, the content widget gets it.
        QWidget* under = k.content()->childAt(x, y);
        QWidget* target = under ? under : k.content();
        const QPoint local = target->mapFrom(k.content(), QPoint(x, y));
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        QTest::mouseRelease(target, Qt::LeftButton, {}, local);
    }
    // The returned field belongs to the editor, so the pointer is good just as long as that editor
    // exists.
    static platform::TextField* openEditorWithKeyboard()
    {
        class PrefsWindow& w = PrefsWindow();
        w.BevelButton1->click();
        return w.SettingsNameText;
    }

    QTemporaryDir dir;
};

TEST_F(KeyboardTest, ShiftLatchServesOneCharacter)
{
    // The rows spell out the latch: a typed character, space included, uses it up; a second press
    // on either shift zone turns it off; backspace leaves it on, so shift, back, a gives "A".
    struct Case { std::vector<const char*> keys; const char* typed; } cases[] = {
        {{"key_shift", "key_a"}, "A"},
        {{"key_shift", "key_a", "key_a"}, "Aa"},
        {{"key_shift", "key_shift", "key_a"}, "a"},
        {{"key_shift", "key_shift1", "key_a"}, "a"},
        {{"key_shift", "key_back", "key_a"}, "A"},
        {{"key_shift", "key_space", "key_a"}, " a"},
        {{"key_shift", "key_quote"}, "\""},
        {{"key_quote", "key_shift", "key_2", "key_2"}, "'@2"},
        {{"key_back"}, ""},
        {{"key_a", "key_b", "key_back"}, "a"},
        {{"key_forwardslash", "key_shift", "key_forwardslash"}, "\\|"},
        {{"key_backslash", "key_shift", "key_backslash"}, "/?"},
        {{"key_unsc", "key_shift", "key_unsc", "key_shift", "Key_dash"}, "`~_"},
        {{"key_shift1", "key_m", "key_0", "key_shift", "key_0"}, "M0)"},
    };
    for (const auto& c : cases) {
        platform::TextField* name = openEditorWithKeyboard();
        for (const char* key : c.keys) click(key);
        EXPECT_EQ(KeyboardWindow().InputText->Text(), c.typed) << c.keys.size() << " keys, first " << c.keys[0];
        EXPECT_EQ(name->Text(), std::string(c.typed).empty() ? name->Text() : c.typed);
        EXPECT_FALSE(KeyboardWindow().shift);
        // Closing empties the buffer for the next row; the editor itself stays open through the
        // loop.
        KeyboardWindow().Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(KeyboardTest, FirstKeyReplacesTheNameAndTheBufferWinsOverTyping)
{
    platform::TextField* name = openEditorWithKeyboard();
    EXPECT_EQ(name->Text(), "Settings 1");
    click("key_x");
    EXPECT_EQ(name->Text(), "x");
    click("key_back");
    click("key_a");
    click("key_b");
    // The buffer still holds "ab" here, so the next key writes "abd" over the field and the "c" is
    // lost.
    name->setText(name->Text() + "c");   // typed on the physical keyboard
    click("key_d");
    EXPECT_EQ(name->Text(), "abd");
}

TEST_F(KeyboardTest, PressesOutsideEveryZoneDoNothing)
{
    openEditorWithKeyboard();
    // With the latch on, a stray hit would show either way: a character zone would add text, a
    // shift zone would turn the latch off.
    click("key_shift");
    for (QPoint p : {QPoint(30, 70), QPoint(40, 120), QPoint(60, 220), QPoint(57, 20), QPoint(200, 47)}) clickAt(p.x(), p.y());
    EXPECT_EQ(KeyboardWindow().InputText->Text(), "");
    EXPECT_TRUE(KeyboardWindow().shift);
}

// Zones typed from the keyboard's own table: a press at each zone's corners types its character, a
// press just left of it or just below it types nothing.
TEST_F(KeyboardTest, ZonesLieWhereTheKeyTableSays)
{
    const struct { const char* name; int left, top, width; char typed; } zones[] = {
        {"key_3", 171, 1, 50, '3'},
        {"key_0", 563, 3, 50, '0'},
        {"Key_equals", 674, 0, 50, '='},
        {"key_r", 255, 51, 50, 'r'},
        {"key_forwardslash", 759, 51, 50, '\\'},
        {"key_quote", 675, 101, 50, '\''},
        {"key_c", 257, 150, 50, 'c'},
        {"key_backslash", 648, 150, 50, '/'},
        {"key_space", 173, 200, 442, ' '},
    };
    openEditorWithKeyboard();
    for (const auto& z : zones) {
        SCOPED_TRACE(z.name);
        platform::TextField* buffer = KeyboardWindow().InputText;
        const std::string before = buffer->Text();
        // The two presses are the zone's first and last pixels, as each zone is 44 high: "3"
        // covers x 171 to 220 and y 1 to 44. One pixel left of it, or at y 45, must type nothing.
        clickAt(z.left, z.top);
        clickAt(z.left + z.width - 1, z.top + 43);
        EXPECT_EQ(buffer->Text(), before + z.typed + z.typed);
        clickAt(z.left - 1, z.top + 22);
        clickAt(z.left + 1, z.top + 44);
        EXPECT_EQ(buffer->Text(), before + z.typed + z.typed);
    }
    clickAt(564, 2);   // above "0", which starts lower than its row
    EXPECT_EQ(KeyboardWindow().InputText->Text(), "3300==rr\\\\''cc//  ");
}

TEST_F(KeyboardTest, ClosingKeysKeepTheNameAndTheNextShowStartsAfresh)
{
    // The element type is spelled out because string literals and nullptr together give the loop
    // no single type to deduce.
    for (const char* closer : std::initializer_list<const char*>{"key_org", "key_com", nullptr}) {
        platform::TextField* name = openEditorWithKeyboard();
        click("key_q");
        // Leaves the latch on at closing, so that the check after reopening proves it was cleared.
        click("key_shift");
        if (closer) click(closer);
        else KeyboardWindow().Close();   // the close box
        testsupport::runEventsFor(1);
        EXPECT_EQ(KeyboardWindowIfOpen(), nullptr);
        EXPECT_EQ(name->Text(), "q");
        openEditorWithKeyboard();
        EXPECT_EQ(KeyboardWindow().InputText->Text(), "");
        EXPECT_FALSE(KeyboardWindow().shift);
        // A buffer that had survived the close would give "qw" here.
        click("key_w");
        EXPECT_EQ(name->Text(), "w");
        KeyboardWindow().Close();
        PrefsWindow().Close();
        testsupport::runEventsFor(1);
    }
}

TEST_F(KeyboardTest, TypingNeverReopensAClosedEditor)
{
    openEditorWithKeyboard();
    click("key_a");
    PrefsWindow().Close();
    // Pressed before any event has run since the close, then again after events ran: neither press
    // may bring the editor back.
    click("key_b");
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    testsupport::runEventsFor(1);
    click("key_c");
    EXPECT_EQ(PrefsWindowIfOpen(), nullptr);
    EXPECT_EQ(KeyboardWindow().InputText->Text(), "abc");

    // A new editor's button makes it the target again.
    platform::TextField* name = openEditorWithKeyboard();
    // The keyboard was never closed, so its buffer "abc" carries over into the new editor's name.
    click("key_d");
    EXPECT_EQ(name->Text(), "abcd");
}

TEST_F(KeyboardTest, WindowAndPicture)
{
    class KeyboardWindow& k = KeyboardWindow();
    EXPECT_EQ(k.Title(), "Keyboard");
    EXPECT_EQ(k.Width(), 809);
    EXPECT_EQ(k.Height(), 248);
    EXPECT_EQ(k.kind(), platform::Window::Kind::FloatingTool);
    EXPECT_EQ(k.Canvas1->Backdrop().width(), 809);
    EXPECT_EQ(k.Canvas1->Backdrop().height(), 248);
    // Zones have different parents, some the content and some the canvas, which is why the click
    // helpers map through the content widget.
    EXPECT_EQ(k.zone("key_shift1")->parentWidget(), k.content());
    EXPECT_EQ(k.zone("key_a")->parentWidget(), static_cast<QWidget*>(k.Canvas1));
    // The buffer field lies wholly above the window's top edge, so it holds text without being
    // seen.
    EXPECT_LT(k.InputText->Top() + k.InputText->Height(), 0);
    k.grab().save(QString(PEL_TEST_ARTIFACTS) + "/keyboard.png");
}

}
