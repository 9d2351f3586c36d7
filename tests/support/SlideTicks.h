#pragma once

namespace testsupport {

// Gives the slide tick of each open show an hour-long period (it keeps running), so that a test
// that steps a show itself, or only looks at it, sees no tick of the show's own however slowly
// the machine goes.
void holdSlideTicks();

}
