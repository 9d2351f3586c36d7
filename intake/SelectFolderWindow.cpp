/*
 * Lets the operator pick a size limit and quality for one show's thumbnails, then a photo folder,
 * builds the proxies and points the show at them. Sliders and text fields mirror each other, with
 * fieldDriving_ breaking the loop between them. The full-quality box writes its setting at once
 * and Cancel puts it back, while size and compression are stored only by Next. Next must store
 * them before the builder is made, because the builder reads them in its constructor. The show's
 * source is the photo folder during the build and the "proxy" folder after it.
 */
#include "intake/SelectFolderWindow.h"

#include "intake/FSEvents.h"
#include "intake/ProxyThread.h"
#include "intake/ProxyWindow.h"
#include "operator/CommandWindow.h"
#include "platform/CheckBox.h"
#include "platform/Convert.h"
#include "platform/FolderChooser.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/Slider.h"
#include "platform/TextField.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/SlideShowWindow.h"

#include <QtGlobal>

#include <algorithm>
#include <string>

namespace intake {

namespace {

// The size for which the control coordinates in createControls are laid out; Event_Resized
// measures every change against it, so the two must be altered together.
constexpr int SheetWidth = 499;
constexpr int SheetHeight = 190;

const char* const OpenTitle = "Thumbnail Image Settings";
const char* const ClosedTitle = "Slideshow Controls";

double numberIn(const platform::TextField* field) { return platform::Val(field->Text()); }

platform::WindowSlot<class SelectFolderWindow> slot;

}

// The function has the same name as the class and hides it, hence "class SelectFolderWindow"
// wherever the type is meant.
class SelectFolderWindow& SelectFolderWindow()
{
    return slot.get([] { return new class SelectFolderWindow(CommandWindow()); });
}

class SelectFolderWindow* SelectFolderWindowIfOpen() { return slot.existing(); }

// The show number is set only after Show(), so nothing that runs while the sheet opens may rely on
// WhichSlideshowBtn. Event_Open therefore saves the flags of both shows.
void openThumbnailSheet(int show)
{
    SelectFolderWindow().Show();
    SelectFolderWindow().WhichSlideshowBtn = show;
}

// Only ever enables Start, never disables it. A choice counts as made when the panel's text
// differs from its placeholder, so these strings must match the panel's wording.
void applyStartRuleAfterFolderChoice(class CommandWindow& window, int show)
{
    const ShowPanel& panel = window.panel(show);
    const bool setChosen = !platform::sameText(panel.SettingsPop->Text(), "Select Slideshow Settings...");
    const bool folderChosen = !platform::sameText(panel.DirectoryNameText->Text(), "Not Selected");
    bool monitorChosen = !platform::sameText(panel.MonitorPop->Text(), "Select a Monitor...");
    // With a single screen show 1 has no monitor to choose; show 2 still needs a choice.
    if (show == 1 && platform::ScreenCount() < 2) monitorChosen = true;
    if (!(setChosen && folderChosen && monitorChosen)) return;
    panel.StartSlideshowBtn->setEnabled(true);
    panel.StartSlideshowBtn->setDefault(true);
}

// The wider of the first two screens; further ones are ignored. Widths 1920, 2560 and 3840 give
// 2560, a lone 1920 gives 1920, and no screen gives 0.
int thumbnailSizeLimit(const std::vector<int>& screenWidths)
{
    if (screenWidths.empty()) return 0;
    if (screenWidths.size() == 1) return screenWidths[0];
    return std::max(screenWidths[0], screenWidths[1]);
}

int thumbnailSizeLimit()
{
    std::vector<int> widths;
    for (int i = 0; i < 2; ++i)
        if (const auto screen = platform::Screen(i)) widths.push_back(screen->Width);
    return thumbnailSizeLimit(widths);
}

SelectFolderWindow::SelectFolderWindow(class CommandWindow& owner) : Window(Kind::Sheet, &owner), owner_(&owner)
{
    setTitle(OpenTitle);
    resize(SheetWidth, SheetHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // Dropped from the top of the operator window, as a sheet is.
    move(owner.Left() + (owner.width() - SheetWidth) / 2, owner.Top());
    createControls();
}

void SelectFolderWindow::createControls()
{
    using namespace platform;
    QWidget* c = content();
    MaxThumbText = new TextField(c, "MaxThumbText", 157, 107, 40, 22);
    // The maximum given here only holds until onOpen sets it from the screens.
    MaxThumbSlider = new Slider(c, "MaxThumbSlider", 17, 85, 186, 16, 200, 200, 200);
    StaticText1 = new Label(c, "StaticText1", 17, 110, 138, 20, "Max Thumbnail Size:");
    ThumbnailCompresionText = new TextField(c, "ThumbnailCompresionText", 424, 108, 40, 22);
    ThumbnailCompresionSlider = new Slider(c, "ThumbnailCompresionSlider", 278, 85, 186, 16, 20, 100, 75);
    StaticText2 = new Label(c, "StaticText2", 278, 109, 121, 20, "Thumbnail Quality:");
    NextBtn = new PushButton(c, "NextBtn", 399, 150, 80, 20, "Next");
    CancelBtn = new PushButton(c, "CancelBtn", 278, 150, 80, 20, "Cancel");
    StaticText3 = new Label(c, "StaticText3", 14, 15, 450, 59,
                            "Set the size and compression of your slideshow thumbnails with the controls below.\r"
                            "Click the Next Button to select your slideshow folder.");
    CheckBox1 = new CheckBox(c, "CheckBox1", 17, 149, 224, 20, "Use Original Size and Quality");

    StaticText3->setMultiline(true);
    for (Slider* s : {MaxThumbSlider, ThumbnailCompresionSlider}) {
        s->setPageStep(20);
        s->setTickMarks(true);
    }
    // Return presses Next (a window has one default button; Escape presses neither).
    NextBtn->setDefault(true);
    QWidget::setTabOrder(MaxThumbSlider, MaxThumbText);
    QWidget::setTabOrder(MaxThumbText, ThumbnailCompresionSlider);
    QWidget::setTabOrder(ThumbnailCompresionSlider, ThumbnailCompresionText);
    QWidget::setTabOrder(ThumbnailCompresionText, NextBtn);
    QWidget::setTabOrder(NextBtn, CancelBtn);
    QWidget::setTabOrder(CancelBtn, CheckBox1);

    // Records the bounds as laid out, so it must run before anything moves the control.
    const auto anchor = [this](Control* control, bool right, bool bottom, bool stretch) {
        anchored_.push_back({control, control->Left(), control->Top(), control->Width(), control->Height(), right, bottom, stretch});
    };
    // These follow the bottom edge only; the two buttons below also follow the right edge, and the
    // instruction text grows with the sheet.
    for (Control* control : std::initializer_list<Control*> {MaxThumbText, MaxThumbSlider, StaticText1, ThumbnailCompresionText,
                                                             ThumbnailCompresionSlider, StaticText2})
        anchor(control, false, true, false);
    anchor(NextBtn, true, true, false);
    anchor(CancelBtn, true, true, false);
    anchor(StaticText3, false, false, true);

    // The opening state.
    MaxThumbText->onOpen = [this] { MaxThumbText->setText(std::to_string(thumbnailSizeLimit())); };
    // The maximum is raised before the value is set, as the limit would otherwise lie outside the
    // slider's initial range.
    MaxThumbSlider->onOpen = [this] {
        const int limit = thumbnailSizeLimit();
        MaxThumbSlider->setMaximum(limit);
        MaxThumbSlider->setValue(limit);
        MaxThumbText->setText(std::to_string(MaxThumbSlider->Value()));
    };
    ThumbnailCompresionText->onOpen = [this] { ThumbnailCompresionText->setText("75"); };
    ThumbnailCompresionSlider->onOpen = [this] {
        ThumbnailCompresionText->setText(std::to_string(ThumbnailCompresionSlider->Value()));
    };

    MaxThumbSlider->onValueChanged = [this] { MaxThumbSlider_ValueChanged(); };
    ThumbnailCompresionSlider->onValueChanged = [this] { ThumbnailCompresionSlider_ValueChanged(); };
    MaxThumbText->onSelChange = [this] { MaxThumbText_SelChange(); };
    ThumbnailCompresionText->onSelChange = [this] { ThumbnailCompresionText_SelChange(); };
    MaxThumbText->onLostFocus = [this] { MaxThumbText_LostFocus(); };
    ThumbnailCompresionText->onLostFocus = [this] { ThumbnailCompresionText_LostFocus(); };
    CheckBox1->onAction = [this] { CheckBox1_Action(); };
    CancelBtn->onAction = [this] { CancelBtn_Action(); };
    NextBtn->onAction = [this] { NextBtn_Action(); };
}

void SelectFolderWindow::Event_Open()
{
    fullQuality1AtOpen_ = Items::FullQuality1;
    fullQuality2AtOpen_ = Items::FullQuality2;
    if (owner_) owner_->setTitle(OpenTitle);
}

bool SelectFolderWindow::Event_KeyDown(const std::string& key)
{
    if (key == "\r" || key == "\x03") {
        NextBtn->Push();
        return true;
    }
    return false;
}

// Bounds come from the recorded layout, not the current one, so repeated resizing adds up no
// error. At 599 by 240, dw is 100 and dh is 50: Next moves from 399,150 to 499,200, and the text
// grows from 450 by 59 to 550 by 109. At the minimum height of 64, dh is -126 and the text's
// height would be -67, so it is held at 0.
void SelectFolderWindow::Event_Resized()
{
    const int dw = Width() - SheetWidth;
    const int dh = Height() - SheetHeight;
    for (const Anchored& a : anchored_) {
        if (a.stretch) a.control->setBounds(a.left, a.top, std::max(0, a.width + dw), std::max(0, a.height + dh));
        else a.control->setBounds(a.left + (a.right ? dw : 0), a.top + (a.bottom ? dh : 0), a.width, a.height);
    }
}

// While the flag is up, the slider's change handler leaves the text alone; otherwise it would
// overwrite the number the operator is still typing.
void SelectFolderWindow::sliderFromField(platform::Slider* slider, double number)
{
    fieldDriving_ = true;
    slider->setValue(platform::whole(number));
    fieldDriving_ = false;
}

void SelectFolderWindow::MaxThumbSlider_ValueChanged()
{
    if (!fieldDriving_) MaxThumbText->setText(std::to_string(MaxThumbSlider->Value()));
}

void SelectFolderWindow::ThumbnailCompresionSlider_ValueChanged()
{
    if (!fieldDriving_) ThumbnailCompresionText->setText(std::to_string(ThumbnailCompresionSlider->Value()));
}

void SelectFolderWindow::MaxThumbText_SelChange() { sliderFromField(MaxThumbSlider, numberIn(MaxThumbText)); }

void SelectFolderWindow::ThumbnailCompresionText_SelChange()
{
    // Should rewriting the field report another selection change, the nested call finds 100, which
    // is not above the limit, and goes no further.
    if (numberIn(ThumbnailCompresionText) > 100) {
        ThumbnailCompresionText->setText("100");
        ThumbnailCompresionText->SelectAll();
    }
    sliderFromField(ThumbnailCompresionSlider, numberIn(ThumbnailCompresionText));
}

// The lower limit is checked on leaving the field, not while typing: 800 passes through 8 and 80
// on its way.
void SelectFolderWindow::MaxThumbText_LostFocus()
{
    if (numberIn(MaxThumbText) >= 200) return;
    platform::MsgBox("You cannot create thumbnails smaller than 200 pixels.");
    MaxThumbText->setText("200");
    MaxThumbText->SelectAll();
}

// Checked on leaving for the same reason: 75 begins as 7. Unlike the size, the quality is
// corrected without a message.
void SelectFolderWindow::ThumbnailCompresionText_LostFocus()
{
    if (numberIn(ThumbnailCompresionText) >= 20) return;
    ThumbnailCompresionText->setText("20");
    ThumbnailCompresionText->SelectAll();
}

void SelectFolderWindow::CheckBox1_Action()
{
    const bool full = CheckBox1->Value();
    (WhichSlideshowBtn == 1 ? Items::FullQuality1 : Items::FullQuality2) = full;
    // A full-size build ignores the long side and uses quality 100, so these controls have no
    // effect while the box is ticked.
    for (QWidget* w : std::initializer_list<QWidget*> {StaticText1, StaticText2, MaxThumbSlider, MaxThumbText,
                                                       ThumbnailCompresionSlider, ThumbnailCompresionText})
        w->setEnabled(!full);
}

void SelectFolderWindow::CancelBtn_Action()
{
    // Clicks of the box in this opening are undone: only a chosen folder makes them count.
    Items::FullQuality1 = fullQuality1AtOpen_;
    Items::FullQuality2 = fullQuality2AtOpen_;
    Close();
    if (owner_) owner_->setTitle(ClosedTitle);
}

void SelectFolderWindow::NextBtn_Action()
{
    const int show = WhichSlideshowBtn == 1 ? 1 : 2;
    const platform::FolderItem chosen = platform::SelectFolder();
    (show == 1 ? Items::MaxThumbSize1 : Items::MaxThumbSize2) = MaxThumbSlider->Value();
    (show == 1 ? Items::CompressionSet1 : Items::CompressionSet2) = ThumbnailCompresionSlider->Value();
    // Without a folder the sheet stays open and no build starts, but the slider values are already
    // stored.
    if (chosen.isNull()) return;

    class CommandWindow& window = CommandWindow();
    (show == 1 ? PrefsModule::FolderShow1 : PrefsModule::FolderShow2) = chosen;
    // The photo folder for now; it becomes the "proxy" sub-folder once the build has ended.
    window.sourceOf(show) = chosen;
    window.panel(show).DirectoryNameText->setText(chosen.Name());
    (show == 1 ? Items::WatchDirectory : Items::WatchDirectory1) = chosen;
    const QString folder = QString::fromStdString(chosen.AbsolutePath());
    // A running show's updates convert the watched folder, so its watch follows the choice.
    if (class SlideShowWindow* running = SlideShowWindowIfOpen(show); running && running->fs)
        if (!running->fs->WatchFolder(folder))
            qWarning("The folder watch of show %d could not move to %s", show, qPrintable(folder));
    {
        // Folder reports wait for the build, as when it held the main thread: a photo it lists is
        // no new arrival of either show (the other may watch the same folder), and what arrives
        // meanwhile is taken by the update that follows.
        const auto watchOf = [](int s) -> FSEvents* {
            class SlideShowWindow* running = SlideShowWindowIfOpen(s);
            return running ? running->fs : nullptr;
        };
        // Both holds last to the end of this block, so they also cover the switch to the proxy
        // folder, not just the build.
        const FSEvents::Hold hold1(watchOf(1)), hold2(watchOf(2));
        {
            // Made only now because its constructor copies the size, compression and full-quality
            // settings stored above. runFirstBuild throws when the pass is stopped early, so what
            // follows runs only after a pass that was not.
            ProxyThread builder(show);
            runFirstBuild(builder, folder, &window);
        }
        window.sourceOf(show) = chosen.Child("proxy");
        // The show is not restarted, but from its next tick on it shows what the panel names.
        if (class SlideShowWindow* running = SlideShowWindowIfOpen(show)) running->changeShowFolder(window.sourceOf(show));
    }
    // Comes after the folder's name is in the panel, since the rule reads that text.
    applyStartRuleAfterFolderChoice(window, show);
    Close();
    window.setTitle(ClosedTitle);
    window.BringToFront();
}

}
