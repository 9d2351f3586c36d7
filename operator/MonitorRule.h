#pragma once
#include <optional>
#include <vector>

#include "platform/Screens.h"

// What choosing monitor n in one show's list does to the two shows, so that they never share a
// monitor: a running show follows its list, and when the other list shows the same monitor the
// other show goes to the neighbouring one. Rows, not monitor numbers, are compared: an other list
// still at its first row never moves the other show.
struct MonitorEffect {
    enum class Kind {
        MoveThis,         // move this show's window to the monitor
        MoveOther,        // move the other show's window to the monitor
        SetOtherNumber,   // the other show's monitor number becomes the monitor
        SetOtherRow,      // select the monitor's row in the other list (its own handling runs)
    };
    Kind kind;
    int monitor;
    bool operator==(const MonitorEffect&) const = default;
};

// The monitor next to n: n + 1 when there is such a screen, else n - 1 (0 with a single screen).
int neighbourMonitor(int n, int screens);

// The effects, in order, of choosing row n (a monitor, n >= 1) while the other list shows row r.
std::vector<MonitorEffect> monitorChoiceEffects(int n, int r, int screens, bool thisRuns, bool otherRuns);

// One panel's monitor as its list shows it, carried across a change of the screens.
struct PanelMonitor {
    int number = 0;   // the show's 1-based monitor number
    int row = 0;      // the list's row: 0 "Select a Monitor...", k "Monitor k"
    // The monitor the list named, while it is unplugged: its row comes back with it.
    std::optional<platform::ScreenIdentity> awaited;
    bool operator==(const PanelMonitor&) const = default;
};

// The panel after the screens went from `was` (the list the rows were made from) to `now`: the
// monitor keeps its identity and takes its new number; one that is gone leaves the list at its
// first row and the number at 0 until it comes back.
PanelMonitor followScreens(const PanelMonitor& before, const std::vector<platform::ScreenIdentity>& was,
                           const std::vector<platform::ScreenIdentity>& now);
