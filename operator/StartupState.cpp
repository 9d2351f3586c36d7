#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "operator/CommandWindow.h"
#include "platform/Application.h"
#include "platform/CheckBox.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/RecordSet.h"
#include "platform/Screens.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"

namespace {

constexpr const char* kNoSet = "Select Slideshow Settings...";
constexpr const char* kNoMonitor = "Select a Monitor...";
constexpr const char* kSelectState =
    "SELECT ID, SettingsOne, SettingsOneFolder, SettingsOneTimer, SettingsOneMonitor, SettingsOnePortraitOn, "
    "SettingsTwo, SettingsTwoFolder, SettingsTwoTimer, SettingsTwoMonitor, SettingsTwoPortraitOn FROM Setup";

// One show's five saved values, as text ("" where the row holds none).
struct SavedShow {
    std::string set, folder, interval, monitor, portrait;
};

std::string columnOf(int show, const char* suffix)
{
    return std::string(show == 2 ? "SettingsTwo" : "SettingsOne") + suffix;
}

SavedShow savedShow(const platform::RecordSet& records, int show)
{
    if (records.Eof()) return {};
    auto text = [&](const char* suffix) { return records.Field(columnOf(show, suffix)).StringValue(); };
    return {text(""), text("Folder"), text("Timer"), text("Monitor"), text("PortraitOn")};
}

platform::FolderItem& sourceFolder(int show) { return show == 2 ? PrefsModule::FolderShow2 : PrefsModule::FolderShow1; }
platform::FolderItem& watchedFolder(int show) { return show == 2 ? Items::WatchDirectory1 : Items::WatchDirectory; }
bool showRunning(int show) { return show == 2 ? Items::SlideShow1Running : Items::SlideShowRunning; }

void addShowColumns(std::vector<std::pair<std::string, platform::SqlValue>>& row, int show, class CommandWindow& w)
{
    ShowPanel& panel = w.panel(show);
    // The show's set, never the row its list happens to show: that may be the manager's row.
    const std::string set = w.chosenSetName(show);
    row.emplace_back(columnOf(show, ""), set.empty() ? platform::SqlValue() : platform::SqlValue(set));
    row.emplace_back(columnOf(show, "Folder"), sourceFolder(show).AbsolutePath());
    row.emplace_back(columnOf(show, "Timer"), panel.SlideSpeedText->Text());
    row.emplace_back(columnOf(show, "Monitor"), panel.MonitorPop->Text());
    row.emplace_back(columnOf(show, "PortraitOn"), panel.Portrait->Value() ? "True" : "False");
}

// A "proxy" sub-folder, or any item of that name, whatever its case.
bool hasProxyItem(const platform::FolderItem& folder)
{
    const int count = folder.Count();
    for (int i = 1; i <= count; ++i)
        if (platform::sameText(folder.TrueItem(i).Name(), "Proxy")) return true;
    return false;
}

enum class SavedFolder { None, Found, Missing };

// Puts one show's saved values back into its panel; selecting rows and setting the box run their
// handlers, as the operator's choices would. Show 1's missing folder stops the panel there.
SavedFolder restorePanel(class CommandWindow& w, int show, const SavedShow& saved)
{
    ShowPanel& panel = w.panel(show);
    if (const int row = panel.SettingsPop->FindRow(saved.set); row >= 0) panel.SettingsPop->setListIndex(row);

    SavedFolder folder = SavedFolder::None;
    if (!saved.folder.empty()) {
        const platform::FolderItem item(saved.folder);
        w.sourceOf(show) = item;
        if (item.Exists() && item.Directory()) {
            panel.DirectoryNameText->setText(item.Name());
            sourceFolder(show) = item;
            // A restored show started by hand is watched too.
            watchedFolder(show) = item;
            folder = SavedFolder::Found;
        } else {
            platform::MsgBox("Your last saved directory, \"" + item.Name() + "\" has been moved or deleted.");
            if (show == 1) return SavedFolder::Missing;
            folder = SavedFolder::Missing;
        }
    }

    if (!saved.interval.empty()) {
        // The field's own limits apply, as when the operator leaves it: a value saved beyond them
        // must not give a show a period the field would refuse.
        panel.SlideSpeedText->setText(saved.interval);
        w.IntervalLostFocus(show);
    }
    if (!saved.monitor.empty())
        if (const int row = panel.MonitorPop->FindRow(saved.monitor); row >= 0) panel.MonitorPop->setListIndex(row);
    panel.Portrait->setValue(platform::sameText(saved.portrait, "True"));
    return folder;
}

bool completeForStart(const SavedShow& saved, SavedFolder folder)
{
    // A show saved without a set has nothing to start on.
    return folder == SavedFolder::Found && platform::Val(saved.interval) > 0 && !saved.set.empty() &&
           !platform::sameText(saved.set, kNoSet);
}

// The show would open on a screen that is there: a monitor row is chosen (the saved one, or the
// one the monitor rule moved it to), or show 1 has the only screen.
bool monitorReady(class CommandWindow& w, int show)
{
    const int monitor = w.monitorOf(show);
    if (monitor < 1 || monitor > platform::ScreenCount()) return false;
    if (w.panel(show).MonitorPop->ListIndex() >= 1) return true;
    return show == 1 && platform::ScreenCount() < 2;
}

// Whether the operator reached the operator window with a click or a key while the restore ran.
// A click that the window system delivered while the window was in view but that is only handled
// once the restore has hidden it brings the window back, so that a Stop clicked during the restore
// never leaves the operator without controls. Keys then belong to the shows. It goes once the
// window shows again.
class RestoreInput : public QObject {
public:
    explicit RestoreInput(platform::Window& window) : QObject(&window), window_(window) { qApp->installEventFilter(this); }
    ~RestoreInput() override { qApp->removeEventFilter(this); }

    bool used() const { return used_; }
    // The restore hid the window: from now on it watches only for late input and the next showing.
    void windowHidden() { hidden_ = true; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (hidden_ && target == &window_ && event->type() == QEvent::Show) {
            deleteLater();
            return false;
        }
        if (!event->spontaneous() || !isOperatorInput(event->type())) return false;
        const auto* widget = qobject_cast<QWidget*>(target);
        if (!widget || widget->window() != &window_) return false;
        used_ = true;
        if (hidden_ && !window_.isVisible() && event->type() != QEvent::KeyPress) window_.Show();
        return false;
    }

private:
    static bool isOperatorInput(QEvent::Type type)
    {
        return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
               type == QEvent::Wheel;
    }

    platform::Window& window_;
    bool used_ = false;
    bool hidden_ = false;
};

}

bool CommandWindow::Event_CancelClose(bool)
{
    if (platform::MessageBox("Save current settings before quit?", platform::BoxButtons::YesNo,
                             platform::BoxIcon::Question) == platform::BoxAnswer::Yes)
        SaveOnClose();
    return false;
}

void CommandWindow::Event_Close()
{
    if (platform::Application* app = platform::Application::instance()) app->Quit();
}

void CommandWindow::SaveOnClose()
{
    if (!PrefsModule::StartUpDB) return;
    platform::Database& db = *PrefsModule::StartUpDB;
    std::vector<std::pair<std::string, platform::SqlValue>> row;
    if (!PrefsModule::FolderShow1.isNull()) addShowColumns(row, 1, *this);
    if (!PrefsModule::FolderShow2.isNull()) addShowColumns(row, 2, *this);

    // The old row goes in the same transaction as the new one comes: a failed save keeps it.
    const bool saved = db.SQLExecute("DELETE FROM Setup") && (row.empty() || db.InsertRecord("Setup", row)) && db.Commit();
    if (!saved) {
        PrefsModule::DisplayDatabaseError(db, true);
        platform::MsgBox("There was an error saving your startup settings.");
    }
}

void CommandWindow::LoadStartUp()
{
    if (!PrefsModule::StartUpDB) return;
    std::optional<platform::RecordSet> records = PrefsModule::StartUpDB->SQLSelect(kSelectState);
    if (!records) return;
    const SavedShow saved1 = savedShow(*records, 1), saved2 = savedShow(*records, 2);
    records->Close();

    const SavedFolder folder1 = restorePanel(*this, 1, saved1);
    if (folder1 == SavedFolder::Missing) return;
    const SavedFolder folder2 = restorePanel(*this, 2, saved2);

    // A start lets the operator window come forward, and the operator may use it before the
    // restore ends: a Stop clicked then must not leave the controls hidden.
    auto* input = new RestoreInput(*this);
    std::vector<int> tried;
    auto start = [&](int show) {
        ShowPanel& p = panel(show);
        p.StartSlideshowBtn->setEnabled(true);
        p.StartSlideshowBtn->setDefault(true);
        if (!hasProxyItem(sourceOf(show))) show == 1 ? AutoStartProxyCheck1() : AutoStartProxyCheck2();
        watchedFolder(show) = sourceOf(show);
        show == 1 ? StartSlide1() : StartSlide2();
        tried.push_back(show);
    };

    auto startComplete = [&] {
        if (completeForStart(saved1, folder1)) {
            if (platform::ScreenCount() >= 2 && platform::sameText(saved1.monitor, kNoMonitor)) return;
            if (monitorReady(*this, 1)) start(1);
        }
        if (completeForStart(saved2, folder2) && !platform::sameText(saved2.monitor, kNoMonitor) && monitorReady(*this, 2))
            start(2);
    };
    startComplete();

    // The shows take the operator window's place only when every one the restore tried to start
    // runs now and the operator has left the window alone meanwhile. A start that failed, or a show
    // that stopped on its own, would otherwise leave a dark monitor and no controls in view.
    const bool allRun = std::all_of(tried.begin(), tried.end(), [](int show) { return showRunning(show); });
    if (tried.empty() || !allRun || input->used()) {
        delete input;
        return;
    }
    Hide();
    setVisibleOnOpen(false);
    input->windowHidden();
}

void CommandWindow::AutoStartProxyCheck1()
{
    Items::MaxThumbSize1 = 1400;
    Items::CompressionSet1 = 75;
}

void CommandWindow::AutoStartProxyCheck2()
{
    Items::MaxThumbSize2 = 1400;
    Items::CompressionSet2 = 75;
}
