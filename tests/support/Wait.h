#pragma once
#include <functional>

namespace testsupport {

// Runs the event loop for ms milliseconds.
void runEventsFor(int ms);

// Runs the event loop until done() is true or ms milliseconds have passed; returns done().
bool waitUntil(const std::function<bool()>& done, int ms = 30000);

}
