#pragma once
#include "shell/ShapedPictureWindow.h"

namespace platform {
class Label;
class Timer;
}

// The application's default window: the splash picture as a shaped window across the main screen,
// with the version line, while the menu bar is hidden. Six seconds after it was made it closes and
// brings up the operator window, centred on the main screen.
class SplashScreen : public ShapedPictureWindow {
public:
    SplashScreen();

    platform::Timer* Timer1 = nullptr;        // single shot, 6000 ms from the window's making
    platform::Label* StaticText1 = nullptr;   // the version line
    platform::Label* StaticText4 = nullptr;   // the owner's notice

    void Timer1_Action();
    void StaticText1_Open();
    void Event_Open() override;
};

// The splash window, made and opened when none is open.
class SplashScreen& SplashScreen();
// The open splash window, or null; never makes one.
class SplashScreen* SplashScreenIfOpen();

// Where the hand-over puts a window of the given size on a main screen of the given size.
struct HandOverPlace {
    int left, top;
};
HandOverPlace OperatorWindowPlace(int screenWidth, int screenHeight, int width, int height);
