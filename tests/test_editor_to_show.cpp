/*
 * Follows one settings set from the editor to the screen: it is entered in the editor window,
 * saved by a button press, chosen in the operator window's list and used by a slide show, whose
 * composed picture is then sampled. The windows share state through PrefsModule and Items, which
 * SetUp fills and TearDown clears. Message boxes and the open dialog are scripted, so nothing
 * waits for a user. Panel stands in as the show's operator and answers its questions.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/PrefsWindow.h"
#include "operator/CommandWindow.h"
#include "platform/Database.h"
#include "platform/FileDialogs.h"
#include "platform/FolderItem.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/ShowOperator.h"
#include "show/SlideShowWindow.h"
#include "support/JpegFixtures.h"
#include "support/Wait.h"

namespace {

// Show 1 on the main screen, starting the set chosen in the operator window's list.
class Panel : public ShowOperator {
public:
    int monitor(int) override { return 1; }
    std::string intervalText(int) override { return "5"; }
    // Reads the operator window's list at the moment of the call, so the row has to be selected
    // before the show runs.
    std::string settingsName(int) override { return CommandWindow().SettingsPop->Text(); }
    void bringForward() override {}
    void bringForwardBehindKeyboard() override {}
    void enableSteering(int) override {}
    void showClosed(int) override {}
    void setBusy(int, bool) override {}
    void preview(int, const platform::Picture&) override {}
};

const QColor kPhotoColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
const QColor kBackground(128, 128, 128);

class EditorToShowTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::MessageBoxScript::enable(true);
        platform::MessageBoxScript::clear();
        platform::OpenDialogScript::enable(true);
        // Has to be in place before CreateSettingsDatabaseFile, which takes no argument and so
        // relies on this shared database.
        PrefsModule::PelSettingsDB = std::make_shared<platform::Database>(dir.filePath("Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(PrefsModule::CreateSettingsDatabaseFile());
        Items::Reset();
        QDir(dir.path()).mkpath("photos");
        // Two-digit names, 01.jpg to 06.jpg, keep alphabetical order equal to the order of
        // kPhotoColours, which the samples at the end rely on.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(fixtures::writeFile(dir.filePath(QString("photos/%1.jpg").arg(i + 1, 2, 10, QChar('0'))),
                                            fixtures::makeJpeg(fixtures::flat(300, 200, kPhotoColours[i]))));
        photos = platform::FolderItem(dir.filePath("photos").toStdString());
        Items::WatchDirectory = photos;
        setShowOperator(&panel);
    }
    void TearDown() override
    {
        if (auto* w = SlideShowWindowIfOpen()) w->Close();
        if (auto* w = PrefsWindowIfOpen()) w->Close();
        if (auto* w = CommandWindowIfOpen()) w->Close();
        // Lets events posted by the closing windows run while the operator and the database still
        // exist.
        testsupport::runEventsFor(1);
        // The operator is a pointer to a member of this fixture, so it has to be withdrawn before
        // the fixture goes.
        setShowOperator(nullptr);
        PrefsModule::PelSettingsDB.reset();
        Items::Reset();
    }

    QTemporaryDir dir;
    platform::FolderItem photos;
    Panel panel;
};

bool near(const platform::Picture& screen, int x, int y, QColor colour)
{
    return fixtures::near(fixtures::sample(screen.image(), x, y), colour, 30);
}

TEST_F(EditorToShowTest, AShowStartedWithASetSavedByTheEditorComposesWithItsValues)
{
    const QString background = dir.filePath("grey.jpg");
    ASSERT_TRUE(fixtures::writeFile(background, fixtures::makeJpeg(fixtures::flat(64, 36, kBackground))));

    // Three per row at shrink 25: the preview's 480 x 300 canvas holds two rows, so the set stores 2.
    class PrefsWindow& editor = PrefsWindow();
    editor.SettingsNameText->setText("Gallery");
    editor.GridSlider->setValue(3);
    editor.ShrinkSlider->setValue(25);
    // The answer has to be queued before the click, because the button's handler asks for the file
    // straight away.
    platform::OpenDialogScript::queue(background.toStdString());
    editor.BGBtn_MouseUp();
    ASSERT_EQ(editor.TotalRows, 2);
    QTest::mousePress(editor.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(editor.PushButton1, Qt::LeftButton, {}, QPoint(5, 5));
    testsupport::runEventsFor(1);
    // A closed editor shows that the save went through; on failure the number of message boxes
    // hints at a refusal.
    ASSERT_EQ(PrefsWindowIfOpen(), nullptr) << platform::MessageBoxScript::shownTexts().size();

    platform::PopupMenu* list = CommandWindow().SettingsPop;
    const int row = list->FindRow("Gallery");
    ASSERT_GE(row, 0);
    list->setListIndex(row);

    // The class and the function that returns its window share a name, so the type needs the word
    // class in front.
    class SlideShowWindow& show = SlideShowWindow();
    ASSERT_TRUE(show.run(photos));
    EXPECT_EQ(show.Settings.Columns, 3);
    EXPECT_EQ(show.Settings.Rows, 2);
    EXPECT_EQ(show.Settings.Shrink, 25);
    ASSERT_FALSE(show.Settings.Background.isNull());

    // On the 1920 x 1080 screen the cells are 640 wide and the two stored rows stand at y -100 and
    // 540, one row more than the screen's own proportions would give.
    const platform::Picture& screen = show.p;
    ASSERT_EQ(screen.width(), 1920);
    ASSERT_EQ(screen.height(), 1080);
    // Rows 640 apart make the pair 1280 high, and (1080 - 1280) / 2 = -100 is where the first
    // begins. The cell centres are thus x 320, 960 and 1600, and y 220 and 860, and the samples
    // fall on or near them.
    EXPECT_TRUE(near(screen, 320, 200, kPhotoColours[0]));
    EXPECT_TRUE(near(screen, 960, 200, kPhotoColours[1]));
    EXPECT_TRUE(near(screen, 1600, 200, kPhotoColours[2]));
    EXPECT_TRUE(near(screen, 320, 860, kPhotoColours[3]));
    EXPECT_TRUE(near(screen, 1600, 860, kPhotoColours[5]));
    // Between the rows and the photos, the set's background.
    EXPECT_TRUE(near(screen, 320, 540, kBackground));
    EXPECT_TRUE(near(screen, 10, 200, kBackground));
    screen.image().save(QString(PEL_TEST_ARTIFACTS) + "/editor-to-show.png");
}

}
