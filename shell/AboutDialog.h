#pragma once
#include "shell/ShapedPictureWindow.h"

namespace platform {
class Label;
}

// The About window: the About picture as a shaped window across the operator's screen, with the
// version line, the support page and feedback links and the owner's notice. A click on a link opens
// it; a click anywhere else on the window closes the window.
class AboutDialog : public ShapedPictureWindow {
public:
    AboutDialog();

    platform::Label* StaticText7 = nullptr;    // the owner's notice
    platform::Label* StaticText1 = nullptr;    // the version line
    platform::Label* StaticText8 = nullptr;    // "Support:"
    platform::Label* StaticText9 = nullptr;    // the support page link
    platform::Label* StaticText10 = nullptr;   // the feedback e-mail link
    platform::Label* StaticText11 = nullptr;   // "Feedback:"

    void StaticText1_Open();
    bool StaticText9_MouseDown(int x, int y);
    void StaticText9_MouseUp(int x, int y);
    bool StaticText10_MouseDown(int x, int y);
    void StaticText10_MouseUp(int x, int y);
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
};

// The About window, made and opened when none is open.
class AboutDialog& AboutDialog();
// The open About window, or null; never makes one.
class AboutDialog* AboutDialogIfOpen();

// The addresses the links show and open.
std::string SupportPageURL();
std::string FeedbackMailURL();
