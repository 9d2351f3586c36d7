#pragma once

class CommandWindow;

namespace testsupport {

// Closes the operator window when one is open and lets the event loop delete it.
void closeCommandWindow();

// Closes both show windows and the operator window, and lets the event loop delete them.
void closeShowsAndOperator();

// A newly made and opened operator window (any open one is closed first).
class CommandWindow& freshCommandWindow();

}
