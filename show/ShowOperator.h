#pragma once
#include <string>

#include "platform/Picture.h"

// What a show window reads from and sets on its show's panel of the operator window (show 1 or 2).
// The operator window answers it; tests put a panel of their own in its place.
class ShowOperator {
public:
    virtual ~ShowOperator() = default;

    // The show's 1-based monitor number (CommandWindow.Slideshow / Slideshow1).
    virtual int monitor(int show) = 0;
    // The interval field's text (SlideSpeedText / SlideSpeedText1).
    virtual std::string intervalText(int show) = 0;
    // The text of the settings list's selected row (SettingsPop / SettingsPop2).
    virtual std::string settingsName(int show) = 0;
    // Shows the operator window in front, opening it when it is not open.
    virtual void bringForward() = 0;
    // The same, but the keyboard stays with the window that has it (the show clicked on).
    virtual void bringForwardBehindKeyboard() = 0;
    // The play, previous and next buttons enabled.
    virtual void enableSteering(int show) = 0;
    // The show's window closed: its start button reads "Start" again. Opens no operator window.
    virtual void showClosed(int show) = 0;
    // "Updating Files" and its wheel shown or hidden. Opens no operator window.
    virtual void setBusy(int show, bool visible) = 0;
    // The screen letter-boxed into the show's preview canvas. Opens no operator window.
    virtual void preview(int show, const platform::Picture& screen) = 0;
};

// The operator panel the show windows use: the one set by setShowOperator, else the operator window.
ShowOperator& showOperator();
// Null puts the operator window back.
void setShowOperator(ShowOperator* panel);

// The operator window's answer, defined beside the operator window.
ShowOperator& commandWindowOperator();
