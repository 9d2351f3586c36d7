#pragma once

class CommandWindow;

namespace testsupport {

// Closes the operator window when one is open and lets the event loop delete it.
void closeCommandWindow();

// A newly made and opened operator window (any open one is closed first).
class CommandWindow& freshCommandWindow();

}
