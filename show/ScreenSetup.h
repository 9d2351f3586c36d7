#pragma once
#include "platform/Picture.h"
#include "show/ShowSettings.h"

// The project pictures a composed screen may use. Each may be missing: a missing one only drops
// its decoration (a missing shadow piece counts as 0 pixels thick).
struct ScreenDecorations {
    platform::Picture RightShadow, LowerShadow, CornerShadow;            // grey pieces drawn into masks
    platform::Picture TheShadowRight, TheShadowLower, TheShadowCorner;   // the visible shadow
    platform::Picture TextBacking;                                       // behind captions, with its mask
};

// The decorations as the project pictures give them now (each loaded at its first use).
ScreenDecorations projectDecorations();

// No length of a composed screen's geometry goes beyond this, whatever the stored values: far beyond
// any screen, yet small enough that the sums drawing makes of a few lengths cannot overflow.
inline constexpr int kFarBeyondAnyScreen = 1 << 28;

// What every composer of a show's screen reads besides its photos.
struct ScreenSetup {
    const ShowSettings& settings;
    const ScreenDecorations& decorations;
    int screenWidth = 0;        // the show's monitor as the screen reports it
    int screenHeight = 0;
    bool portrait = false;      // the monitor stands on its side: compose standing, turn at the end
};
