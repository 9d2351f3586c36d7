#include <gtest/gtest.h>
#include <vector>

#include "operator/MonitorRule.h"

namespace {
using K = MonitorEffect::Kind;
}

TEST(MonitorRule, SixCasesKeepTheShowsApart)
{
    const struct {
        const char* what;
        int n, r, screens;
        bool thisRuns, otherRuns;
        std::vector<MonitorEffect> effects;
    } cases[] = {
        {"other row differs, this runs: it follows its list", 1, 2, 2, true, false, {{K::MoveThis, 1}}},
        {"other list on its first row never moves the other", 2, 0, 2, true, true, {{K::MoveThis, 2}}},
        {"other row differs, this stopped: nothing", 1, 2, 2, false, true, {}},
        {"same row, both run", 1, 1, 2, true, true, {{K::SetOtherRow, 2}, {K::MoveOther, 2}, {K::MoveThis, 1}}},
        {"same row, this runs", 2, 2, 3, true, false, {{K::MoveThis, 2}, {K::SetOtherNumber, 3}, {K::SetOtherRow, 3}}},
        {"same row, other runs", 2, 2, 3, false, true, {{K::SetOtherNumber, 3}, {K::SetOtherRow, 3}, {K::MoveOther, 3}}},
        {"same row, both stopped: only the other list and number", 1, 1, 2, false, false,
         {{K::SetOtherNumber, 2}, {K::SetOtherRow, 2}}},
        {"top monitor: the neighbour is below", 3, 3, 3, false, true, {{K::SetOtherNumber, 2}, {K::SetOtherRow, 2}, {K::MoveOther, 2}}},
        {"single screen: the neighbour is 0", 1, 1, 1, false, false, {{K::SetOtherNumber, 0}, {K::SetOtherRow, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monitorChoiceEffects(c.n, c.r, c.screens, c.thisRuns, c.otherRuns), c.effects) << c.what;
}
