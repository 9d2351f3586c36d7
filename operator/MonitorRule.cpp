/*
 * Works out monitor numbers for the two shows without touching a window: callers get back effects
 * or a new panel state to apply. One rule keeps the shows apart when a monitor is chosen, the
 * other follows monitors through a screen change.
 */
#include "operator/MonitorRule.h"

// With 3 screens, 1 gives 2 and 3 gives 2; with one screen, 1 gives 0, which names no screen.
int neighbourMonitor(int n, int screens) { return n + 1 <= screens ? n + 1 : n - 1; }

std::vector<MonitorEffect> monitorChoiceEffects(int n, int r, int screens, bool thisRuns, bool otherRuns)
{
    using K = MonitorEffect::Kind;
    if (r != n) {
        if (thisRuns) return {{K::MoveThis, n}};
        return {};
    }
    // Both shows want n, so the other gets m. If both run, the other moves away before this one
    // moves in.
    const int m = neighbourMonitor(n, screens);
    if (thisRuns && otherRuns) return {{K::SetOtherRow, m}, {K::MoveOther, m}, {K::MoveThis, n}};
    if (thisRuns) return {{K::MoveThis, n}, {K::SetOtherNumber, m}, {K::SetOtherRow, m}};
    if (otherRuns) return {{K::SetOtherNumber, m}, {K::SetOtherRow, m}, {K::MoveOther, m}};
    return {{K::SetOtherNumber, m}, {K::SetOtherRow, m}};
}

PanelMonitor followScreens(const PanelMonitor& before, const std::vector<platform::ScreenIdentity>& was,
                           const std::vector<platform::ScreenIdentity>& now)
{
    if (before.awaited) {
        const int at = platform::FindScreen(now, *before.awaited);
        // Still unplugged: the state is kept, so the wait goes on.
        if (at < 0) return before;
        return {at + 1, at + 1, std::nullopt};
    }
    // A number that named no screen names none now either.
    if (before.number < 1 || before.number > static_cast<int>(was.size())) return {before.number, 0, std::nullopt};
    const platform::ScreenIdentity& monitor = was[static_cast<size_t>(before.number - 1)];
    const int at = platform::FindScreen(now, monitor);
    const bool listed = before.row > 0;
    if (at >= 0) return {at + 1, listed ? at + 1 : 0, std::nullopt};
    if (listed) return {0, 0, monitor};
    return {0, 0, std::nullopt};
}
