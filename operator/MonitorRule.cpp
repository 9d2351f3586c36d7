#include "operator/MonitorRule.h"

int neighbourMonitor(int n, int screens) { return n + 1 <= screens ? n + 1 : n - 1; }

std::vector<MonitorEffect> monitorChoiceEffects(int n, int r, int screens, bool thisRuns, bool otherRuns)
{
    using K = MonitorEffect::Kind;
    if (r != n) {
        if (thisRuns) return {{K::MoveThis, n}};
        return {};
    }
    const int m = neighbourMonitor(n, screens);
    if (thisRuns && otherRuns) return {{K::SetOtherRow, m}, {K::MoveOther, m}, {K::MoveThis, n}};
    if (thisRuns) return {{K::MoveThis, n}, {K::SetOtherNumber, m}, {K::SetOtherRow, m}};
    if (otherRuns) return {{K::SetOtherNumber, m}, {K::SetOtherRow, m}, {K::MoveOther, m}};
    return {{K::SetOtherNumber, m}, {K::SetOtherRow, m}};
}
