/*
 * Feeds PointerMonitorRules presses, moves and releases by hand, and checks which pointer events
 * it asks for and when the monitors' handlers run. The caller passes its last Selection to
 * select() and gets the next one back. A move is only noted by moved() and reported by settle(),
 * whose true result tells the caller to select again. The last test covers handlers that change or
 * destroy the rules in the middle of a delivery.
 */
#include <NotchKit/Window/PointerMonitorRules.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace NotchKit;
using Kind = PointerMonitorRules::Kind;
using Selection = PointerMonitorRules::Selection;

namespace {

// Held buttons arrive as a mask with the button's number as the bit: button 1 gives 2. The wheel
// row below uses 1u << 4, which is 16, and does not count as a drag.
constexpr quint32 leftHeld = 1u << 1;

} // namespace

TEST(PointerMonitorRules, selectsOnlyWhatTheMonitorsNeed)
{
    struct Row {
        const char* situation;
        std::vector<Kind> monitors;
        Selection selected;
        std::optional<quint32> heldNow;
        Selection expected;
        // The held buttons are asked for only when a drag monitor exists and the selection passed
        // in does not follow buttons yet. Otherwise the query stays uncalled, which is why
        // leftHeld changes nothing in the row with buttons already followed.
        bool asksHeld;
    };
    const Row rows[] = {
        {"nobody watching", {}, {}, 0, {}, false},
        {"every move", {Kind::move}, {}, 0, {.motion = true}, false},
        {"presses only", {Kind::press}, {}, 0, {.presses = true}, false},
        {"drags, no button held", {Kind::drag}, {}, 0, {.presses = true, .releases = true}, true},
        {"drags, a drag under way", {Kind::drag}, {}, leftHeld, {true, true, true}, true},
        {"drags, the wheel's button held", {Kind::drag}, {}, 1u << 4, {.presses = true, .releases = true}, true},
        {"drags, buttons already followed",
         {Kind::drag},
         {.presses = true, .releases = true},
         leftHeld,
         {.presses = true, .releases = true},
         false},
        {"moves and drags", {Kind::move, Kind::drag}, {}, 0, {true, true, true}, true},
        {"moves and presses", {Kind::move, Kind::press}, {}, 0, {.motion = true, .presses = true}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        PointerMonitorRules rules;
        for (const Kind kind : row.monitors)
            rules.add(kind, [] {});
        bool asked = false;
        EXPECT_EQ(rules.select(row.selected,
                               [&] {
                                   asked = true;
                                   return *row.heldNow;
                               }),
                  row.expected);
        EXPECT_EQ(asked, row.asksHeld);
    }
}

TEST(PointerMonitorRules, followsADragFromPressToReleaseWithOneReportPerBurst)
{
    PointerMonitorRules rules;
    int drags = 0;
    int moves = 0;
    int presses = 0;
    const quint64 drag = rules.add(Kind::drag, [&] { ++drags; });
    rules.add(Kind::press, [&] { ++presses; });
    Selection selected = rules.select({}, [] { return 0u; });
    EXPECT_FALSE(selected.motion);

    rules.pressed(1);
    EXPECT_TRUE(rules.settle()) << "a button went down: select anew";
    // No query is needed here: selected already follows presses and releases, so the rules know
    // from pressed() that button 1 is down.
    selected = rules.select(selected, nullptr);
    EXPECT_TRUE(selected.motion);
    EXPECT_EQ(presses, 1);

    rules.moved();
    rules.moved();
    EXPECT_FALSE(rules.settle());
    EXPECT_EQ(drags, 1);

    rules.moved();
    // The third move is still unreported at this point. The release has to deliver it first, while
    // the button still counts as held, or the end of the drag would be lost.
    rules.released(1);
    EXPECT_EQ(drags, 2) << "the moves before the release come first";
    EXPECT_TRUE(rules.settle());
    EXPECT_FALSE(rules.select(selected, nullptr).motion);

    // The monitor keeps its id and handler and only changes kind, so its count goes on from 2 to
    // 3.
    rules.setKind(drag, Kind::move);
    rules.add(Kind::move, [&] { ++moves; });
    rules.pressed(2);
    rules.moved();
    rules.settle();
    EXPECT_EQ(presses, 1) << "the middle button is no click";
    EXPECT_EQ(drags, 3);
    EXPECT_EQ(moves, 1);
}

TEST(PointerMonitorRules, aHandlerMayRemoveMonitorsOrDestroyTheRules)
{
    auto rules = std::make_unique<PointerMonitorRules>();
    int later = 0;
    quint64 second = 0;
    // second is captured by reference because its id exists only after the next line. The removed
    // monitor is due in the same delivery and must be skipped.
    rules->add(Kind::move, [&] { rules->remove(second); });
    second = rules->add(Kind::move, [&] { ++later; });
    rules->moved();
    rules->settle();
    EXPECT_EQ(later, 0);

    // This frees the rules while pressed() is still running on them, so after a handler returns
    // pressed() must not touch its own members before knowing they still exist.
    rules->add(Kind::press, [&] { rules.reset(); });
    rules->add(Kind::press, [&] { ++later; });
    rules->pressed(3);
    EXPECT_EQ(rules, nullptr);
    EXPECT_EQ(later, 0);
}
