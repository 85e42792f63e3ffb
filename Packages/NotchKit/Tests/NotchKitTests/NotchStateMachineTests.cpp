/*
 * Checks how a NotchStateMachine turns events into a new machine and a list of effects, and how
 * its visible state is derived from context, hover, expansion and selected tab. Small helpers
 * build contexts and machines by value, so table rows can combine them without touching each
 * other. One table checks derived state alone, one checks single transitions from a hand-built
 * machine, and the last feeds event sequences to one machine so that earlier steps shape later
 * ones. No timer runs here: timer effects are only compared, and the tests send the matching
 * "delay elapsed" events themselves.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/State/NotchStateMachine.h>

#include <gtest/gtest.h>

#include <functional>

using namespace NotchKit;

namespace {

using Machine = NotchStateMachine;
using Context = Machine::Context;
using Event = Machine::Event;
using Effect = Machine::Effect;
using Effects = Machine::Effects;

// Fixed ids let a row name the exact peek it expects. QUuid::fromString returns a null id for
// malformed text, so a typo in both strings would make them equal and fail the inequality check in
// the rank test.
const QUuid peekID = QUuid::fromString(QStringLiteral("{6f1c1a52-8a0e-4a43-9a7e-2b8f4f4f0a01}"));
// Stands for a second activity, used where one peek replaces another and where two peeks must
// compare unequal.
const QUuid otherPeekID = QUuid::fromString(QStringLiteral("{6f1c1a52-8a0e-4a43-9a7e-2b8f4f4f0a02}"));

// The defaults describe an ordinary activity of the calendar module: not critical, without an
// action and not requested. The id comes last here because few rows change it, although the struct
// takes it first.
Context::Activity activity(const QString& moduleID = QStringLiteral("calendar"), bool critical = false,
                           bool action = false, bool requested = false, const QUuid& id = peekID)
{
    // Values are matched by position, and three of them are plain bools, so reordering the fields
    // of Activity could swap their meaning here without a compile error.
    return Context::Activity{id, moduleID, critical, action, requested};
}

// Tab order matters: when the selected tab is missing or no longer listed, the machine falls back
// to the first entry, so with the defaults a repaired selection is "shelf". The names are spelled
// out because the shared constants are declared further down.
Context modules(QStringList tabs = {QStringLiteral("shelf"), QStringLiteral("calendar")})
{
    Context context;
    // Set even when the tab list is empty. Without it a collapsed machine with no activity derives
    // idle instead of compact, and the rows expecting compact would fail.
    context.hasCompactContent = true;
    context.tabs = std::move(tabs);
    return context;
}

// Takes the context by value, so the caller's copy stays without an activity. That lets a row use
// the same base context both before and after a peek appears.
Context withActivity(Context context, Context::Activity a = activity())
{
    context.activity = a;
    return context;
}

// Sets only the full-screen flag, so it can wrap a context that already carries an activity and
// leave that activity in place, which is how the hidden-peek rows are built.
Context fullscreen(Context context)
{
    context.isFullscreen = true;
    return context;
}

// Writes the fields directly instead of sending events, so nothing is validated or repaired. Rows
// rely on this to start from a selection such as "gone" that is not among the tabs, or from an
// expanded machine with no tab at all.
Machine machine(Context context, bool expanded = false, bool hovering = false,
                std::optional<QString> tab = std::nullopt)
{
    Machine m;
    m.context = std::move(context);
    m.isExpanded = expanded;
    m.isHovering = hovering;
    // An absent value means no selection, which differs from a tab name that is stale. Both are
    // repaired to the first tab on opening, while an empty tab list leaves the selection absent.
    m.selectedTab = std::move(tab);
    return m;
}

// Must match the default tab names in modules(). If they drifted apart, a row asking for this tab
// would be asking for an unknown one and get the fallback selection instead.
const QString shelf = QStringLiteral("shelf");
const QString calendar = QStringLiteral("calendar");

} // namespace

// Checks the two derived values without sending any event. Expanded wins over a peek, a peek wins
// over compact, and compact wins over idle.
TEST(NotchStateMachine, derivesStateAndVisibility)
{
    struct Case {
        const char* name;
        Machine machine;
        NotchState state;
        // Kept apart from the state because idle alone does not decide it: a fresh machine is idle
        // and visible, while full screen with nothing to show is idle and hidden.
        bool visible;
    };
    // Hides the compact indicators and the island with them, yet an activity still shows: the same
    // context gives idle and hidden alone, but a visible peek once withActivity() adds one.
    Context notificationOnly = modules();
    notificationOnly.isNotificationOnly = true;
    Context noIndicators = modules();
    noIndicators.hasCompactContent = false;
    // The full-screen rows differ by one flag at a time. A plain activity there gives idle and
    // hidden; setting either critical or requested turns the same activity into a visible peek. An
    // expanded machine stays expanded and visible in full screen, because only a context change
    // closes it, not the flag by itself.
    const Case cases[] = {
        {"fresh machine", Machine(), NotchState::idle(), true},
        {"indicators", machine(modules()), NotchState::compact(), true},
        {"no indicators", machine(noIndicators), NotchState::idle(), true},
        {"notification only", machine(notificationOnly), NotchState::idle(), false},
        {"full screen", machine(fullscreen(modules())), NotchState::idle(), false},
        {"activity", machine(withActivity(modules())), NotchState::peek(peekID), true},
        {"notification only still peeks", machine(withActivity(notificationOnly)), NotchState::peek(peekID), true},
        {"normal activity in full screen", machine(fullscreen(withActivity(modules()))), NotchState::idle(), false},
        {"critical in full screen", machine(fullscreen(withActivity(modules(), activity(calendar, true)))),
         NotchState::peek(peekID), true},
        {"requested in full screen",
         machine(fullscreen(withActivity(modules(), activity(calendar, false, false, true)))), NotchState::peek(peekID),
         true},
        {"expanded over a peek", machine(withActivity(modules()), true, false, calendar),
         NotchState::expanded(calendar), true},
        {"expanded without tab", machine(Context(), true), NotchState::expanded(QString()), true},
        {"expanded in full screen", machine(fullscreen(modules()), true, false, shelf), NotchState::expanded(shelf),
         true},
    };
    for (const Case& row : cases) {
        // Adds the row's name to any failure below. EXPECT does not stop the loop, so one run
        // reports every failing row.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.machine.state(), row.state);
        EXPECT_EQ(row.machine.isVisible(), row.visible);
    }
}

// Checks the ordering of the states and the equality that the other tests depend on.
TEST(NotchState, ranksFromIdleToExpanded)
{
    // Comparing each neighbour strictly is enough to fix the whole order, since less-than carries
    // across the chain.
    EXPECT_LT(NotchState::idle().rank(), NotchState::compact().rank());
    EXPECT_LT(NotchState::compact().rank(), NotchState::peek(peekID).rank());
    EXPECT_LT(NotchState::peek(peekID).rank(), NotchState::expanded(QString()).rank());
    EXPECT_TRUE(NotchState::expanded(shelf).isExpanded());
    EXPECT_FALSE(NotchState::expanded(shelf).isPeek());
    EXPECT_TRUE(NotchState::peek(peekID).isPeek());
    // Equality has to include the peek's id and the expanded tab. If it looked only at the kind of
    // state, a table row expecting the calendar page would also accept the shelf page.
    EXPECT_NE(NotchState::peek(peekID), NotchState::peek(otherPeekID));
    EXPECT_NE(NotchState::expanded(shelf), NotchState::expanded(calendar));
}

// One row per line of the transition table: the machine before, the event, the machine after
// and the effects in order.
TEST(NotchStateMachine, followsTheTransitionTable)
{
    // Both machines are written out in full, so a row also states what must stay unchanged, such
    // as the selected tab surviving a close.
    struct Case {
        const char* name;
        Machine before;
        Event event;
        Machine after;
        // An empty list is a real expectation: the event must ask for nothing, even when it
        // changes the machine, as when the open delay expands it.
        Effects effects;
    };
    // With hover opening off, entering still records the pointer but starts no timer, and an open
    // delay that arrives anyway is ignored. A click still opens.
    Context clickOnly = modules();
    clickOnly.opensOnHover = false;
    // The braces pass an empty list rather than falling back to the default tabs. Opening such a
    // machine still expands it, with no tab selected.
    Context noTabs = modules({});
    // Nothing is visible to hover over in this context, so entering only sets the hover flag and
    // no open timer starts.
    Context notificationOnly = modules();
    notificationOnly.isNotificationOnly = true;
    // Delay events are checked against the current machine, since they may arrive late: opening
    // needs the pointer inside and no peek, closing needs it outside. Effects on a context change
    // follow from what becomes visible. An expanded machine entering full screen with a critical
    // peek first closes, giving cancelHoverCloseTimer, and then uncovers the peek under the
    // pointer, giving cancelHoverOpenTimer and pauseActivityTimer. If it stays expanded the peek
    // is covered and nothing is asked for; if one peek merely replaces another, the activity timer
    // is not paused again.
    const Case cases[] = {
        // hoverChanged
        {"hover unchanged",
         machine(modules(), false, true),
         Event::hoverChanged(true),
         machine(modules(), false, true),
         {}},
        {"hover out collapsed",
         machine(modules(), false, true),
         Event::hoverChanged(false),
         machine(modules()),
         {Effect::cancelHoverOpenTimer(), Effect::resumeActivityTimer()}},
        {"hover out expanded",
         machine(modules(), true, true, shelf),
         Event::hoverChanged(false),
         machine(modules(), true, false, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::startHoverCloseTimer(), Effect::resumeActivityTimer()}},
        {"hover in expanded",
         machine(modules(), true, false, shelf),
         Event::hoverChanged(true),
         machine(modules(), true, true, shelf),
         {Effect::cancelHoverCloseTimer()}},
        {"hover in on a peek",
         machine(withActivity(modules())),
         Event::hoverChanged(true),
         machine(withActivity(modules()), false, true),
         {Effect::pauseActivityTimer()}},
        {"hover in opens later",
         machine(modules()),
         Event::hoverChanged(true),
         machine(modules(), false, true),
         {Effect::startHoverOpenTimer()}},
        {"hover in with click trigger",
         machine(clickOnly),
         Event::hoverChanged(true),
         machine(clickOnly, false, true),
         {}},
        {"hover in full screen",
         machine(fullscreen(modules())),
         Event::hoverChanged(true),
         machine(fullscreen(modules()), false, true),
         {}},
        {"hover in notification only",
         machine(notificationOnly),
         Event::hoverChanged(true),
         machine(notificationOnly, false, true),
         {}},
        {"hover in over a hidden peek in full screen",
         machine(fullscreen(withActivity(modules()))),
         Event::hoverChanged(true),
         machine(fullscreen(withActivity(modules())), false, true),
         {}},

        // openRequested
        {"open on a known tab",
         machine(modules()),
         Event::openRequested(calendar),
         machine(modules(), true, false, calendar),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"open on an unknown tab keeps a valid selection",
         machine(modules(), false, false, calendar),
         Event::openRequested(QStringLiteral("turkey")),
         machine(modules(), true, false, calendar),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"open without tab repairs a stale one",
         machine(modules(), false, false, QStringLiteral("gone")),
         Event::openRequested(),
         machine(modules(), true, false, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"open with no modules",
         machine(noTabs),
         Event::openRequested(shelf),
         machine(noTabs, true),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"open in full screen",
         machine(fullscreen(modules())),
         Event::openRequested(),
         machine(fullscreen(modules()), true, false, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},

        // tabSelected
        {"select a known tab",
         machine(modules(), true, false, shelf),
         Event::tabSelected(calendar),
         machine(modules(), true, false, calendar),
         {}},
        {"select an unknown tab",
         machine(modules(), true, false, shelf),
         Event::tabSelected(QStringLiteral("x")),
         machine(modules(), true, false, shelf),
         {}},

        // contextChanged
        {"context repairs the tab while collapsed",
         machine(modules(), false, false, QStringLiteral("gone")),
         Event::contextChanged(modules()),
         machine(modules(), false, false, shelf),
         {}},
        {"context with no tabs clears the tab",
         machine(modules(), false, false, shelf),
         Event::contextChanged(noTabs),
         machine(noTabs),
         {}},
        {"entering full screen closes",
         machine(modules(), true, true, shelf),
         Event::contextChanged(fullscreen(modules())),
         machine(fullscreen(modules()), false, true, shelf),
         {Effect::cancelHoverCloseTimer()}},
        {"a peek appears under the pointer",
         machine(modules(), false, true, shelf),
         Event::contextChanged(withActivity(modules())),
         machine(withActivity(modules()), false, true, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::pauseActivityTimer()}},
        {"a peek replaced under the pointer",
         machine(withActivity(modules()), false, true, shelf),
         Event::contextChanged(withActivity(modules(), activity(shelf, false, false, false, otherPeekID))),
         machine(withActivity(modules(), activity(shelf, false, false, false, otherPeekID)), false, true, shelf),
         {}},
        {"a peek appears while not hovering",
         machine(modules(), false, false, shelf),
         Event::contextChanged(withActivity(modules())),
         machine(withActivity(modules()), false, false, shelf),
         {}},
        {"a peek appears while expanded",
         machine(modules(), true, true, shelf),
         Event::contextChanged(withActivity(modules())),
         machine(withActivity(modules()), true, true, shelf),
         {}},
        {"full screen with a critical peek under the pointer",
         machine(modules(), true, true, shelf),
         Event::contextChanged(fullscreen(withActivity(modules(), activity(calendar, true)))),
         machine(fullscreen(withActivity(modules(), activity(calendar, true))), false, true, shelf),
         {Effect::cancelHoverCloseTimer(), Effect::cancelHoverOpenTimer(), Effect::pauseActivityTimer()}},
        {"a hidden peek appears in full screen",
         machine(fullscreen(modules()), false, true, shelf),
         Event::contextChanged(fullscreen(withActivity(modules()))),
         machine(fullscreen(withActivity(modules())), false, true, shelf),
         {}},

        // hoverOpenDelayElapsed
        {"open delay opens",
         machine(modules(), false, true, calendar),
         Event::hoverOpenDelayElapsed(),
         machine(modules(), true, true, calendar),
         {}},
        {"open delay repairs the tab",
         machine(modules(), false, true),
         Event::hoverOpenDelayElapsed(),
         machine(modules(), true, true, shelf),
         {}},
        {"open delay after the pointer left",
         machine(modules()),
         Event::hoverOpenDelayElapsed(),
         machine(modules()),
         {}},
        {"open delay after a peek appeared",
         machine(withActivity(modules()), false, true),
         Event::hoverOpenDelayElapsed(),
         machine(withActivity(modules()), false, true),
         {}},
        {"open delay after switching to click",
         machine(clickOnly, false, true),
         Event::hoverOpenDelayElapsed(),
         machine(clickOnly, false, true),
         {}},

        // hoverCloseDelayElapsed
        {"close delay closes",
         machine(modules(), true, false, shelf),
         Event::hoverCloseDelayElapsed(),
         machine(modules(), false, false, shelf),
         {}},
        {"close delay with the pointer back",
         machine(modules(), true, true, shelf),
         Event::hoverCloseDelayElapsed(),
         machine(modules(), true, true, shelf),
         {}},

        // islandClicked
        {"click while expanded",
         machine(modules(), true, true, shelf),
         Event::islandClicked(),
         machine(modules(), true, true, shelf),
         {}},
        {"click a peek with an action",
         machine(withActivity(modules(), activity(calendar, false, true))),
         Event::islandClicked(),
         machine(withActivity(modules(), activity(calendar, false, true))),
         {Effect::performActivityAction(peekID)}},
        {"click a peek opens its module",
         machine(withActivity(modules()), false, true, shelf),
         Event::islandClicked(),
         machine(withActivity(modules()), true, true, calendar),
         {Effect::cancelHoverOpenTimer(), Effect::resumeActivityTimer()}},
        {"click in full screen with nothing to show",
         machine(fullscreen(modules())),
         Event::islandClicked(),
         machine(fullscreen(modules())),
         {}},
        {"click opens",
         machine(clickOnly, false, true, calendar),
         Event::islandClicked(),
         machine(clickOnly, true, true, calendar),
         {Effect::cancelHoverOpenTimer()}},

        // dismissRequested
        {"dismiss while expanded",
         machine(modules(), true, true, shelf),
         Event::dismissRequested(),
         machine(modules(), false, true, shelf),
         {Effect::cancelHoverCloseTimer()}},
        {"dismiss while collapsed", machine(modules()), Event::dismissRequested(), machine(modules()), {}},

        // toggleRequested
        {"toggle closes",
         machine(modules(), true, false, shelf),
         Event::toggleRequested(),
         machine(modules(), false, false, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"toggle opens on the peek's module",
         machine(withActivity(modules()), false, false, shelf),
         Event::toggleRequested(),
         machine(withActivity(modules()), true, false, calendar),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"toggle opens without a peek",
         machine(modules(), false, false, calendar),
         Event::toggleRequested(),
         machine(modules(), true, false, calendar),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
        {"toggle in full screen ignores a hidden peek",
         machine(fullscreen(withActivity(modules())), false, false, shelf),
         Event::toggleRequested(),
         machine(fullscreen(withActivity(modules())), true, false, shelf),
         {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Works on a copy because the rows are const and handle() changes the machine in place.
        Machine m = row.before;
        // This call must come before the comparison below: it returns the effects and also moves
        // the machine to its new values.
        EXPECT_EQ(m.handle(row.event), row.effects);
        EXPECT_EQ(m, row.after);
    }
}

// Whole conversations: each step's effects and the state it leaves.
TEST(NotchStateMachine, answersEventSequences)
{
    // Records the derived state rather than the whole machine. Hover and selection are checked
    // through later steps: a close delay that leaves the panel open shows that the returning
    // pointer was recorded.
    struct Step {
        Event event;
        Effects effects;
        NotchState state;
    };
    struct Case {
        const char* name;
        // Only the context is given, so a row starts collapsed, with no hover and no selected tab.
        // That is why the first hover opening lands on "shelf", the first tab.
        Context start;
        std::vector<Step> steps;
    };
    Context clickOnly = modules();
    clickOnly.opensOnHover = false;
    const Context twoModules = modules();
    // The activity belongs to the second tab on purpose. With no selection yet, opening would fall
    // back to "shelf", so reaching "calendar" proves that the peek's module was used. Toggling
    // again returns to the peek, because the activity is still in the context.
    const Context peekOfSecond = withActivity(twoModules, activity(calendar));
    // Selection outlives closing: after opening calendar and dismissing, the next hover opens
    // calendar again. If calendar is then dropped and the tabs become "devices" and "shelf", the
    // selection moves to "devices" while collapsed, and a click opens that page. A peek likewise
    // lasts until a context without the activity arrives; the pointer leaving only resumes its
    // timer.
    const Case cases[] = {
        {"hover opens and leaving closes",
         twoModules,
         {{Event::hoverChanged(true), {Effect::startHoverOpenTimer()}, NotchState::compact()},
          {Event::hoverOpenDelayElapsed(), {}, NotchState::expanded(shelf)},
          {Event::hoverChanged(false),
           {Effect::cancelHoverOpenTimer(), Effect::startHoverCloseTimer(), Effect::resumeActivityTimer()},
           NotchState::expanded(shelf)},
          {Event::hoverCloseDelayElapsed(), {}, NotchState::compact()}}},
        {"coming back before the close delay keeps it open",
         twoModules,
         {{Event::hoverChanged(true), {Effect::startHoverOpenTimer()}, NotchState::compact()},
          {Event::hoverOpenDelayElapsed(), {}, NotchState::expanded(shelf)},
          {Event::hoverChanged(false),
           {Effect::cancelHoverOpenTimer(), Effect::startHoverCloseTimer(), Effect::resumeActivityTimer()},
           NotchState::expanded(shelf)},
          {Event::hoverChanged(true), {Effect::cancelHoverCloseTimer()}, NotchState::expanded(shelf)},
          {Event::hoverCloseDelayElapsed(), {}, NotchState::expanded(shelf)}}},
        {"hovering twice answers once",
         twoModules,
         {{Event::hoverChanged(true), {Effect::startHoverOpenTimer()}, NotchState::compact()},
          {Event::hoverChanged(true), {}, NotchState::compact()}}},
        {"click trigger: hover never opens, a click does",
         clickOnly,
         {{Event::hoverChanged(true), {}, NotchState::compact()},
          {Event::hoverOpenDelayElapsed(), {}, NotchState::compact()},
          {Event::islandClicked(), {Effect::cancelHoverOpenTimer()}, NotchState::expanded(shelf)}}},
        {"a peek cancels the pending open",
         twoModules,
         {{Event::hoverChanged(true), {Effect::startHoverOpenTimer()}, NotchState::compact()},
          {Event::contextChanged(withActivity(twoModules)),
           {Effect::cancelHoverOpenTimer(), Effect::pauseActivityTimer()},
           NotchState::peek(peekID)},
          {Event::hoverOpenDelayElapsed(), {}, NotchState::peek(peekID)},
          {Event::hoverChanged(false),
           {Effect::cancelHoverOpenTimer(), Effect::resumeActivityTimer()},
           NotchState::peek(peekID)},
          {Event::contextChanged(twoModules), {}, NotchState::compact()}}},
        {"toggle opens on the peek's module, not the first",
         peekOfSecond,
         {{Event::toggleRequested(),
           {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()},
           NotchState::expanded(calendar)},
          {Event::toggleRequested(),
           {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()},
           NotchState::peek(peekID)}}},
        {"reopens on the page it last showed",
         twoModules,
         {{Event::openRequested(calendar),
           {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()},
           NotchState::expanded(calendar)},
          {Event::dismissRequested(), {Effect::cancelHoverCloseTimer()}, NotchState::compact()},
          {Event::hoverChanged(true), {Effect::startHoverOpenTimer()}, NotchState::compact()},
          {Event::hoverOpenDelayElapsed(), {}, NotchState::expanded(calendar)}}},
        {"disabling the selected module moves the selection while collapsed",
         twoModules,
         {{Event::openRequested(calendar),
           {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()},
           NotchState::expanded(calendar)},
          {Event::dismissRequested(), {Effect::cancelHoverCloseTimer()}, NotchState::compact()},
          {Event::contextChanged(modules({QStringLiteral("devices"), shelf})), {}, NotchState::compact()},
          {Event::islandClicked(), {Effect::cancelHoverOpenTimer()}, NotchState::expanded(QStringLiteral("devices"))}}},
        {"entering full screen closes and hides",
         twoModules,
         {{Event::openRequested(),
           {Effect::cancelHoverOpenTimer(), Effect::cancelHoverCloseTimer()},
           NotchState::expanded(shelf)},
          {Event::contextChanged(fullscreen(twoModules)), {Effect::cancelHoverCloseTimer()}, NotchState::idle()},
          {Event::islandClicked(), {}, NotchState::idle()}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Created once per row and kept for all its steps, so each step starts from what the
        // previous one left, and no row affects the next.
        Machine m;
        // Assigned directly instead of through contextChanged, so no tab is selected in advance
        // and no effects arise before the first step.
        m.context = row.start;
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            // Adds the zero-based step number to the row name. The same event can occur several
            // times in one sequence, so the event alone would not tell which step failed.
            SCOPED_TRACE(i);
            // A failed step does not end the sequence, so later failures in the same row may
            // simply follow from the first one; read the lowest step number first.
            EXPECT_EQ(m.handle(row.steps[i].event), row.steps[i].effects);
            EXPECT_EQ(m.state(), row.steps[i].state);
        }
    }
}
