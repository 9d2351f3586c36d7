/*
 * Connects running shows to the operator window through the ShowOperator interface. The adapter
 * keeps no state: each call looks the window up afresh, and calls about one show pick its panel by
 * number. Callers get the single instance from commandWindowOperator().
 */
#include "operator/CommandWindow.h"
#include "operator/PreviewLetterBox.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "show/ShowOperator.h"

namespace {

// The show windows' view of the operator window's panels. Reading a value opens the operator
// window, as its accessor does; the reports of a closing show, the busy indicator and the preview
// go only to an open one.
class CommandWindowPanel : public ShowOperator {
public:
    int monitor(int show) override { return CommandWindow().monitorOf(show); }
    // Passes on the field's text unparsed; the layout creates it as "3".
    std::string intervalText(int show) override { return CommandWindow().panel(show).SlideSpeedText->Text(); }
    std::string settingsName(int show) override { return CommandWindow().panel(show).SettingsPop->Text(); }
    void bringForward() override { CommandWindow().Show(); }
    void bringForwardBehindKeyboard() override { CommandWindow().ShowWithoutActivating(); }

    void enableSteering(int show) override
    {
        // Goes through CommandWindow(), so this call too makes and opens the window when there is
        // none.
        ShowPanel& panel = CommandWindow().panel(show);
        panel.Playbtn->setEnabled(true);
        panel.PrevBtn->setEnabled(true);
        panel.NextBtn->setEnabled(true);
    }

    void showClosed(int show) override
    {
        if (class CommandWindow* w = CommandWindowIfOpen()) w->panel(show).StartSlideshowBtn->setCaption("Start");
    }

    void setBusy(int show, bool visible) override
    {
        // The word "class" is needed because the function CommandWindow() hides the class of the
        // same name.
        class CommandWindow* w = CommandWindowIfOpen();
        if (!w) return;
        ShowPanel& panel = w->panel(show);
        panel.FileUpdateText->setVisible(visible);
        panel.FileUpdateWheel->setVisible(visible);
        // Both controls are repainted only when shown; hiding them just changes their visibility.
        if (visible) {
            panel.FileUpdateText->repaint();
            panel.FileUpdateWheel->repaint();
        }
    }

    void preview(int show, const platform::Picture& screen) override
    {
        if (class CommandWindow* w = CommandWindowIfOpen()) drawPreview(*w->panel(show).PreviewCanvas, screen);
    }
};

}

// The instance is built on the first call and lives until the program ends, so callers may keep
// the reference.
ShowOperator& commandWindowOperator()
{
    static CommandWindowPanel panel;
    return panel;
}
