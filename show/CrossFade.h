#pragma once
#include <chrono>

#include "platform/Picture.h"

// The cross-fade runs in this many frames, from the old screen (frame 0) to the new one (the last).
inline constexpr int kCrossFadeFrames = 11;
// One frame is due this long after the one before it, the first this long after the fade is armed.
inline constexpr std::chrono::milliseconds kCrossFadeFramePeriod {30};

// The frame a shot of the fade's timer shows, `since` the fade was armed: the next one, or a later
// one when the shots came late, so that a fade whose frames wait for a busy thread still ends on
// time instead of holding a blend of two screens on show.
int crossFadeFrameDue(int next, std::chrono::steady_clock::duration since);

// Frame i of the cross-fade from older to newer: the blend with weights i/10 and 1 - i/10. An
// older screen of another size (the show moved to another monitor) is first scaled to the newer
// one's size, so the fade never comes out empty. Without an older screen the frame is newer.
platform::Picture crossFadeFrame(const platform::Picture& newer, const platform::Picture& older, int i);

// The older screen as every frame of a fade to newer blends it: scaled to newer's size when it
// differs, else older itself. Done once per fade, the frames need not scale it again each.
platform::Picture crossFadeStart(const platform::Picture& newer, const platform::Picture& older);

// A new picture turned clockwise by 90, 180 or 270 degrees; any other value gives the same picture.
platform::Picture RotateImage(const platform::Picture& picture, int degrees);
