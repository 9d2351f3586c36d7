#pragma once
#include <QPointer>
#include <vector>

#include "platform/Window.h"

namespace platform {
class CheckBox;
class Control;
class Label;
class PushButton;
class Slider;
class TextField;
}

class CommandWindow;

namespace intake {

// "Thumbnail Image Settings": the sheet on the operator window that sets how a show's proxies are
// made (long side, JPEG quality, or the photo's own size and quality) before its folder is chosen.
// Every opening is a new sheet in its opening state.
class SelectFolderWindow : public platform::Window {
public:
    // A sheet of the operator window.
    explicit SelectFolderWindow(class CommandWindow& owner);

    // The show the sheet was opened for: 1 is show 1, any other value show 2.
    int WhichSlideshowBtn = 0;

    platform::TextField* MaxThumbText = nullptr;
    platform::Slider* MaxThumbSlider = nullptr;
    platform::Label* StaticText1 = nullptr;
    platform::TextField* ThumbnailCompresionText = nullptr;
    platform::Slider* ThumbnailCompresionSlider = nullptr;
    platform::Label* StaticText2 = nullptr;
    platform::PushButton* NextBtn = nullptr;
    platform::PushButton* CancelBtn = nullptr;
    platform::Label* StaticText3 = nullptr;
    platform::CheckBox* CheckBox1 = nullptr;

    void Event_Open() override;
    bool Event_KeyDown(const std::string& key) override;
    void Event_Resized() override;

    void MaxThumbSlider_ValueChanged();
    void ThumbnailCompresionSlider_ValueChanged();
    void MaxThumbText_SelChange();
    void ThumbnailCompresionText_SelChange();
    void MaxThumbText_LostFocus();
    void ThumbnailCompresionText_LostFocus();
    void CheckBox1_Action();
    void CancelBtn_Action();
    // The folder choice and the first proxy build.
    void NextBtn_Action();

private:
    struct Anchored {
        platform::Control* control;
        int left, top, width, height;
        bool right, bottom, stretch;
    };

    void createControls();
    // Sets a slider from its field's number; the field keeps what was typed even when the slider
    // pins the number to its range.
    void sliderFromField(platform::Slider* slider, double number);

    QPointer<class CommandWindow> owner_;
    std::vector<Anchored> anchored_;
    bool fieldDriving_ = false;
    bool fullQuality1AtOpen_ = false;
    bool fullQuality2AtOpen_ = false;
};

// The sheet, made on the operator window and opened when none is open.
class SelectFolderWindow& SelectFolderWindow();
// The open sheet, or null; never makes one.
class SelectFolderWindow* SelectFolderWindowIfOpen();

// A panel's "Select...": opens the sheet for show 1 or 2.
void openThumbnailSheet(int show);

// Panel 1's or panel 2's Start button after a folder choice: enabled and made the default button
// when a settings set, a folder and a monitor are chosen (panel 1 needs no monitor with fewer than
// two screens); never disabled here.
void applyStartRuleAfterFolderChoice(class CommandWindow& window, int show);

// The size slider's maximum: the wider of the first two screens (the main screen and the next).
int thumbnailSizeLimit(const std::vector<int>& screenWidths);
int thumbnailSizeLimit();

}
