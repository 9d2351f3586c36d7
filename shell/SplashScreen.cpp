#include "shell/SplashScreen.h"

#include "operator/CommandWindow.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/Screens.h"
#include "platform/Timer.h"
#include "shell/App.h"
#include "shell/ProjectPictures.h"

namespace {
platform::WindowSlot<class SplashScreen> slot;
}

class SplashScreen& SplashScreen() { return slot.get(); }
class SplashScreen* SplashScreenIfOpen() { return slot.existing(); }

SplashScreen::SplashScreen()
{
    backdrop_ = ProjectPictures::splashscreen2();
    setMenuBarVisible(false);

    Timer1 = new platform::Timer(this, 1, 6000);
    Timer1->Action = [this] { Timer1_Action(); };
    StaticText1 = addLabel("StaticText1", 20, 391, 161, 18, "", platform::Label::Align::Left, 12);
    StaticText1->onOpen = [this] { StaticText1_Open(); };
    StaticText4 = addLabel("StaticText4", 216, 392, 180, 17, "Copyright \u00A9 Pellucarte",
                           platform::Label::Align::Right, 12);
}

void SplashScreen::StaticText1_Open() { StaticText1->setText(VersionLine()); }

void SplashScreen::Event_Open()
{
    // The copy must come first: InitSplash takes the size from it and does nothing without it.
    copyPicture(App().SplashScreenBG);
    InitSplash();
}

// Centred across, and a fifth of the window's height above the middle. A 1000 by 600 window on a
// 1920 by 1080 screen gets left 460 and top 240 - 120 = 120.
HandOverPlace OperatorWindowPlace(int screenWidth, int screenHeight, int width, int height)
{
    // Computed in double precision, converted once at the end; nothing is clamped to the screen.
    return {platform::whole((screenWidth - width) / 2.0),
            platform::whole((screenHeight - height) / 2.0 - height / 5.0)};
}

void SplashScreen::Timer1_Action()
{
    Close();
    setMenuBarVisible(true);
    class CommandWindow& operatorWindow = CommandWindow();
    const auto main = platform::Screen(0);
    const HandOverPlace place = OperatorWindowPlace(main ? main->Width : 0, main ? main->Height : 0,
                                                    operatorWindow.Width(), operatorWindow.Height());
    operatorWindow.setLeft(place.left);
    operatorWindow.setTop(place.top);
}
