#include "operator/CommandWindow.h"

#include <QColor>

#include "operator/CommandWindowLayout.h"
#include "platform/BevelButton.h"
#include "platform/BusyWheel.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/Screens.h"
#include "platform/TextField.h"
#include "platform/Timer.h"
#include "platform/UpDownArrows.h"
#include "settings/Items.h"
#include "shell/AutoUpdater.h"
#include "shell/ProjectPictures.h"

namespace Layout = CommandWindowLayout;

namespace {

constexpr const char* kNoFolder = "Not Selected";
const QColor kAlertRed(201, 0, 0);

platform::WindowSlot<class CommandWindow>& slot()
{
    static platform::WindowSlot<class CommandWindow> theSlot;
    return theSlot;
}

platform::Picture pictureNamed(const char* accessor)
{
    if (!accessor) return {};
    for (const ProjectPictures::Entry& entry : ProjectPictures::all())
        if (std::string_view(entry.accessor) == accessor) return entry.get();
    return {};
}

}

class CommandWindow& CommandWindow() { return slot().get(); }
class CommandWindow* CommandWindowIfOpen() { return slot().existing(); }

CommandWindow::CommandWindow() : platform::Window(Kind::Document)
{
    setTitle("Pellucarte™ Controls");
    setFixedContentSize(Layout::NarrowWidth, Layout::Height);
    createControls();
    bindHandlers();
}

CommandWindow::~CommandWindow() = default;

platform::Control* CommandWindow::control(const std::string& name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void CommandWindow::createControls()
{
    for (const char* name : Layout::creationOrder()) {
        int show = 0;
        const Layout::Place* place = Layout::find(name, &show);
        const int dx = show == 2 ? place->dx2 : 0;
        const int dy = show == 2 ? place->dy2 : 0;
        QWidget* parent = content();
        if (place->parent) {
            const Layout::Place* parentPlace = Layout::find(place->parent);
            parent = control(show == 2 ? parentPlace->name2 : parentPlace->name)->asWidget();
        }
        const int left = place->left + dx, top = place->top + dy, w = place->width, h = place->height;
        platform::Control* made = nullptr;
        switch (place->kind) {
        case Layout::Kind::Group: made = new platform::GroupBox(parent, name, left, top, w, h); break;
        case Layout::Kind::Canvas: {
            auto* canvas = new platform::Canvas(parent, name, left, top, w, h);
            canvas->setBackdrop(pictureNamed(place->picture));
            made = canvas;
            break;
        }
        case Layout::Kind::Field: made = new platform::TextField(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Arrows: made = new platform::UpDownArrows(parent, name, left, top, w, h); break;
        case Layout::Kind::Popup: {
            auto* pop = new platform::PopupMenu(parent, name, left, top, w, h);
            pop->AddRow(place->text);
            pop->setListIndex(0);
            made = pop;
            break;
        }
        case Layout::Kind::Bevel: {
            auto* bevel = new platform::BevelButton(parent, name, left, top, w, h, place->text);
            bevel->setIcon(pictureNamed(place->picture));
            made = bevel;
            break;
        }
        case Layout::Kind::Push: made = new platform::PushButton(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Label: made = new platform::Label(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Check: made = new platform::CheckBox(parent, name, left, top, w, h, place->text); break;
        case Layout::Kind::Wheel: made = new platform::BusyWheel(parent, name, left, top, w, h); break;
        }
        made->setHelpTag(place->helpTag);
        made->asWidget()->setEnabled(place->enabled);
        made->asWidget()->setVisible(place->visible);
        controls_[name] = made;
    }

    auto get = [this]<class T>(T*& member, const char* name) { member = dynamic_cast<T*>(control(name)); };
    get(GroupBox1, "GroupBox1");
    get(PreviewCanvas, "PreviewCanvas");
    get(SlideSpeedText, "SlideSpeedText");
    get(SlideSpeedArrows, "SlideSpeedArrows");
    get(MonitorPop, "MonitorPop");
    get(PrevBtn, "PrevBtn");
    get(Playbtn, "Playbtn");
    get(NextBtn, "NextBtn");
    get(SlideshowGroup, "SlideshowGroup");
    get(StaticText2, "StaticText2");
    get(DirectoryNameText, "DirectoryNameText");
    get(PushButton1, "PushButton1");
    get(SettingsPop, "SettingsPop");
    get(StartSlideshowBtn, "StartSlideshowBtn");
    get(Portrait1, "Portrait1");
    get(FileUpdateText, "FileUpdateText");
    get(FileUpdateWheel, "FileUpdateWheel");
    get(GroupBox2, "GroupBox2");
    get(PreviewCanvas1, "PreviewCanvas1");
    get(SlideSpeedText1, "SlideSpeedText1");
    get(SlideSpeedArrows1, "SlideSpeedArrows1");
    get(MonitorPop1, "MonitorPop1");
    get(PrevBtn1, "PrevBtn1");
    get(Playbtn1, "Playbtn1");
    get(NextBtn1, "NextBtn1");
    get(SlideShow1Group, "SlideShow1Group");
    get(StaticText3, "StaticText3");
    get(DirectoryNameText1, "DirectoryNameText1");
    get(PushButton3, "PushButton3");
    get(SettingsPop2, "SettingsPop2");
    get(StartSlideshowBtn1, "StartSlideshowBtn1");
    get(Portrait2, "Portrait2");
    get(FileUpdateText1, "FileUpdateText1");
    get(FileUpdateWheel1, "FileUpdateWheel1");
    get(ResizeBtn, "ResizeBtn");
    get(HideCommandWindowBtn, "HideCommandWindowBtn");
    get(PushButton2, "PushButton2");
    get(UpdateText, "UpdateText");

    for (platform::Label* busy : {FileUpdateText, FileUpdateText1}) {
        busy->setBold(true);
        busy->setTextColor(kAlertRed);
    }
    UpdateText->setAlignment(platform::Label::Align::Center);
    UpdateText->setUnderline(true);
    UpdateText->setTextColor(kAlertRed);
    for (platform::TextField* field : {SlideSpeedText, SlideSpeedText1}) field->setAlignment(platform::TextField::Align::Right);

    SizerToggleTimer = new platform::Timer(this, 0, 5);
    BtnToggle = new platform::Timer(this, 0, 10);
    BtnToggle1 = new platform::Timer(this, 0, 10);
    OpenPrefs = new platform::Timer(this, 0, 100);
    OpenWizard = new platform::Timer(this, 0, 100);

    panel1_ = {1, GroupBox1, PreviewCanvas, SlideSpeedText, SlideSpeedArrows, MonitorPop, PrevBtn, Playbtn, NextBtn,
               SlideshowGroup, StaticText2, DirectoryNameText, PushButton1, SettingsPop, StartSlideshowBtn, Portrait1,
               FileUpdateText, FileUpdateWheel, BtnToggle, false};
    panel2_ = {2, GroupBox2, PreviewCanvas1, SlideSpeedText1, SlideSpeedArrows1, MonitorPop1, PrevBtn1, Playbtn1,
               NextBtn1, SlideShow1Group, StaticText3, DirectoryNameText1, PushButton3, SettingsPop2,
               StartSlideshowBtn1, Portrait2, FileUpdateText1, FileUpdateWheel1, BtnToggle1, false};
}

void CommandWindow::bindHandlers()
{
    for (int show : {1, 2}) {
        ShowPanel& p = panel(show);
        p.BtnToggle->Action = [this, show] {
            ShowPanel& q = panel(show);
            q.IsPlaying = !q.IsPlaying;
            q.Playbtn->setIcon(q.IsPlaying ? ProjectPictures::Play_Btn() : ProjectPictures::Pause_Btn());
        };
    }
    MonitorPop1->onOpen = [this] {
        for (int k = 1; k <= platform::ScreenCount(); ++k) MonitorPop1->AddRow("Monitor " + std::to_string(k));
    };
    ResizeBtn->onAction = [this] { SizerToggleTimer->setMode(1); };
    SizerToggleTimer->Action = [this] { SizerToggleTimer_Action(); };
    HideCommandWindowBtn->onAction = [] { CommandWindow().Hide(); };
    QObject::connect(&UpdateNotice::instance(), &UpdateNotice::raised, this, [this] { UpdateText->setVisible(true); });
}

void CommandWindow::Event_Open()
{
    Items::MaxThumbSize2 = 1400;
    Items::CompressionSet2 = 100;
    Items::MaxThumbSize1 = 1400;
    Items::CompressionSet1 = 100;

    const int screens = platform::ScreenCount();
    if (screens >= 2) {
        Slideshow = 2;
        Slideshow1 = 1;
    } else {
        Slideshow = 1;
    }

    setLeft(2);
    setTop(40);

    if (screens >= 2) {
        ResizeBtn->setVisible(true);
        ResizeBtn->setIcon(ProjectPictures::Contract());
        ResizeBtn->setHelpTag("Show Single Slideshow Controls");
        setFixedContentSize(Layout::WideWidth, Layout::Height);
    } else {
        ResizeBtn->setVisible(false);
        MonitorPop->setVisible(false);
        MonitorPop1->setVisible(false);
        Slideshow = 1;
    }
    placeAnchored();

    if (platform::MenuItem* item = MenuItemNamed("HelpCheckforUpdates")) item->setEnabled(true);

    DirectoryNameText->setText(kNoFolder);
    DirectoryNameText1->setText(kNoFolder);

    for (int k = 1; k <= screens; ++k) MonitorPop->AddRow("Monitor " + std::to_string(k));

    if (UpdateNotice::instance().isRaised()) UpdateText->setVisible(true);
}

void CommandWindow::placeAnchored()
{
    const int shift = Width() - Layout::NarrowWidth;
    for (const Layout::Place& place : Layout::places())
        if (place.rightAnchored) control(place.name)->setLeft(place.left + shift);
}

void CommandWindow::SizerToggleTimer_Action()
{
    if (Width() == Layout::WideWidth) {
        setFixedContentSize(Layout::NarrowWidth, Layout::Height);
        ResizeBtn->setIcon(ProjectPictures::Expand());
        ResizeBtn->setHelpTag("Show Dual Slideshow Controls");
    } else {
        setFixedContentSize(Layout::WideWidth, Layout::Height);
        ResizeBtn->setIcon(ProjectPictures::Contract());
        ResizeBtn->setHelpTag("Show Single Slideshow Controls");
    }
    placeAnchored();
}

