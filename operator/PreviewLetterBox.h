#pragma once
#include "platform/Picture.h"

namespace platform { class Canvas; }

// The operator's previews show a show's screen reduced and letter-boxed on black. The orientation
// of the picture alone picks the branch: a landscape picture always fills the canvas width (one
// less wide than the canvas is cut at top and bottom), any other fills the height.
struct LetterBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const LetterBox&) const = default;
};

// Where a pw x ph picture lands on a cw x ch canvas.
LetterBox letterBox(int pw, int ph, int cw, int ch);

// A new black cw x ch picture with the whole picture drawn scaled into its letter-box.
platform::Picture letterBoxed(const platform::Picture& picture, int cw, int ch);

// Draws the picture letter-boxed into the canvas at (0,0), for the canvas's current size.
void drawPreview(platform::Canvas& canvas, const platform::Picture& picture);
