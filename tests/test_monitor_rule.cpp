/*
 * Checks the rules that tie shows to monitors as plain functions on values, with no window or real
 * screen. One rule turns a choice in a monitor list into an ordered list of effects that keeps the
 * two shows apart. The others recognise a monitor in a new list of screens, carry a panel's number
 * and row over to it, and pick the rectangle a running show goes to. Monitor numbers count from 1
 * in list order, while FindScreen returns an index from 0.
 */
#include <gtest/gtest.h>
#include <vector>

#include "operator/MonitorRule.h"
#include "show/ShowSteps.h"

namespace {
using K = MonitorEffect::Kind;
}

TEST(MonitorRule, SixCasesKeepTheShowsApart)
{
    // n is the row just chosen, r the other list's row. On a clash the other show gets the
    // neighbour n + 1, or n - 1 at the top: with three screens 2 gives 3 and 3 gives 2, and a
    // single screen gives 0.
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
    // Vectors compare in order, so the sequence of effects counts too: when both shows run, the
    // other moves away before this one moves in.
    for (const auto& c : cases)
        EXPECT_EQ(monitorChoiceEffects(c.n, c.r, c.screens, c.thisRuns, c.otherRuns), c.effects) << c.what;
}

namespace {

using platform::ScreenIdentity;

// The evening: the operator's monitor, a 1920 x 1080 and a 1280 x 1024 projector; the big
// one unplugged, then plugged back and listed last.
const ScreenIdentity kOperator{"PEL-1", "", {0, 0, 1920, 1080}};
// Same size as the operator's monitor, so name and position are what tell them apart.
const ScreenIdentity kWide{"PEL-2", "", {1920, 0, 1920, 1080}};
const ScreenIdentity kSmall{"PEL-3", "", {3840, 0, 1280, 1024}};
const std::vector<ScreenIdentity> kAllThree{kOperator, kWide, kSmall};
// The small projector moves up from monitor 3 to monitor 2.
const std::vector<ScreenIdentity> kWideUnplugged{kOperator, kSmall};
// The wide projector, monitor 2 before, comes back as monitor 3.
const std::vector<ScreenIdentity> kWideBackLast{kOperator, kSmall, kWide};

}

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace,
// beside the type it prints.
void PrintTo(const PanelMonitor& p, std::ostream* os)
{
    *os << "{number " << p.number << ", row " << p.row << ", awaited " << (p.awaited ? p.awaited->Name : "none") << "}";
}

TEST(MonitorRule, FindScreenKnowsAMonitorByItsIdentityNotItsPosition)
{
    // The twins have neither name nor serial and are equally large, which leaves position as their
    // one difference.
    const ScreenIdentity twin{"", "", {0, 0, 800, 600}};
    const ScreenIdentity twinElsewhere{"", "", {800, 0, 800, 600}};
    const ScreenIdentity serialOnly{"", "SN-7", {0, 0, 800, 600}};
    const struct {
        const char* what;
        std::vector<ScreenIdentity> screens;
        ScreenIdentity monitor;
        int at;
    } cases[] = {
        {"listed last after a replug", kWideBackLast, kWide, 2},
        {"unplugged", kWideUnplugged, kWide, -1},
        {"the same output put elsewhere", {kOperator, {"PEL-2", "", {0, 1080, 1920, 1080}}}, kWide, 1},
        {"another serial on the same output is another monitor", {kOperator, {"PEL-2", "X", kWide.Rect}}, kWide, -1},
        {"a serial alone tells it", {kOperator, {"", "SN-7", {5, 5, 800, 600}}}, serialOnly, 1},
        {"two of one name: the one in its place", {{"PEL-2", "", {0, 0, 10, 10}}, kWide}, kWide, 1},
        {"nameless: only its place tells it", {kOperator, twinElsewhere, twin}, twin, 2},
        {"nameless and not in its place: gone", {kOperator, twinElsewhere}, twin, -1},
    };
    // The result is an index, or -1 when the monitor is not there: the wide projector listed last
    // is at 2, hence monitor 3.
    for (const auto& c : cases) EXPECT_EQ(platform::FindScreen(c.screens, c.monitor), c.at) << c.what;
}

TEST(MonitorRule, PanelsFollowTheirMonitorsThroughAnUnplugAndAReplug)
{
    // Show 1 listed on monitor 3 (the small projector), show 2 on monitor 2 (the wide one).
    const PanelMonitor show1{3, 3, std::nullopt}, show2{2, 2, std::nullopt};
    // The small projector goes from index 2 to index 1, so number and row both become 2 and
    // nothing is awaited.
    const PanelMonitor show1Unplugged = followScreens(show1, kAllThree, kWideUnplugged);
    // The wide projector is missing from the new list: number and row drop to 0, and its identity
    // is kept to find it by later.
    const PanelMonitor show2Unplugged = followScreens(show2, kAllThree, kWideUnplugged);
    EXPECT_EQ(show1Unplugged, (PanelMonitor{2, 2, std::nullopt})) << "the small projector is monitor 2 now";
    EXPECT_EQ(show2Unplugged, (PanelMonitor{0, 0, kWide})) << "no row while its monitor is away";
    // The second step starts from the first one's result, and its old list must be the list that
    // result was made for.
    EXPECT_EQ(followScreens(show1Unplugged, kWideUnplugged, kWideBackLast), (PanelMonitor{2, 2, std::nullopt}));
    EXPECT_EQ(followScreens(show2Unplugged, kWideUnplugged, kWideBackLast), (PanelMonitor{3, 3, std::nullopt}))
        << "back on its monitor under its new number";
}

TEST(MonitorRule, PanelsWithoutAChosenRowKeepTheirNumberOnTheirMonitor)
{
    // Row 0 means that no monitor is chosen in the list, while the number may still name one.
    // Number 3 follows the small projector to 2; number 5 is beyond the three screens and stays as
    // it is.
    const struct {
        const char* what;
        PanelMonitor before;
        std::vector<ScreenIdentity> now;
        PanelMonitor after;
    } cases[] = {
        {"unlisted number follows its monitor", {3, 0, std::nullopt}, kWideUnplugged, {2, 0, std::nullopt}},
        {"unlisted monitor gone: no number, nothing awaited", {2, 0, std::nullopt}, kWideUnplugged, {0, 0, std::nullopt}},
        {"a number naming no screen stays", {5, 0, std::nullopt}, kWideUnplugged, {5, 0, std::nullopt}},
        {"awaited and still away", {0, 0, kWide}, kWideUnplugged, {0, 0, kWide}},
        {"the operator's own monitor stays first", {1, 1, std::nullopt}, kWideBackLast, {1, 1, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(followScreens(c.before, kAllThree, c.now), c.after) << c.what;
}

TEST(MonitorRule, ARunningShowGoesToItsMonitorWhereverItIsElseToTheMainScreen)
{
    // The main screen is the first in the list. With no screens there is no rectangle to give, so
    // the result is empty.
    const struct {
        const char* what;
        std::vector<ScreenIdentity> screens;
        std::optional<platform::ScreenRect> at;
    } cases[] = {
        {"listed last after a replug", kWideBackLast, kWide.Rect},
        {"unplugged: the main screen", kWideUnplugged, kOperator.Rect},
        {"no screen at all", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(showScreen(kWide, c.screens), c.at) << c.what;
}
