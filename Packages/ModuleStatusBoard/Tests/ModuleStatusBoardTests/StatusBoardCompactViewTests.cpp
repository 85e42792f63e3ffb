/*
 * Checks the compact view of the status board through a whole module: when it is offered, which
 * glyphs it shows, how its running count rolls and how its width follows the glyphs. Each test
 * builds its own StatusViewHarness, sends statuses through it and reads the view the module makes.
 * A view that already exists must follow later sends, so two tests keep one view and send again.
 * Time comes from the harness's scheduler, so a status ages by advancing that and not by waiting.
 */
#include "StatusViewHarness.h"

#include <ModuleStatusBoard/Views/StatusBoardCompactView.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/RollingCountText.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using HubDesign::RollingCountText;
using StatusFixtures::State;

namespace {

// The view is built without a parent, so the returned pointer is its only owner. It is empty when
// the module offers no indicator. Declare it after the harness, so that the view goes before the
// module it shows.
std::unique_ptr<QWidget> compactOf(ModuleStatusBoard::StatusBoardModule& module)
{
    return std::unique_ptr<QWidget>(module.compactView(nullptr));
}

// Gives null both for an empty pointer and for a widget of another class, so callers assert on the
// result before using it. The view stays owned by the argument.
ModuleStatusBoard::StatusBoardCompactView* asCompact(const std::unique_ptr<QWidget>& widget)
{
    return qobject_cast<ModuleStatusBoard::StatusBoardCompactView*>(widget.get());
}

} // namespace

TEST(StatusBoardCompactView, isOfferedOnlyWhileSomethingRunsWaitsOrRecentlyFailed)
{
    struct Row {
        const char* name;
        std::vector<State> states;
        // Seconds to advance after the last send.
        double later;
        bool offered;
        // Told when the indicator appeared and again when it went.
        int changes;
    };
    const Row rows[] = {
        {"nothing sent", {}, 0, false, 0},
        {"done and info only", {State::done, State::info}, 0, false, 0},
        {"a failure 599 s old", {State::failed}, 599, true, 1},
        {"a failure past its recent window", {State::failed}, 601, false, 2},
        {"one waiting", {State::waiting}, 0, true, 1},
        {"one running", {State::running}, 0, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusFixtures::StatusViewHarness h;
        int changes = 0;
        // Connected before the first send, so the indicator's first appearance is counted too. The
        // failure advanced by 601 s therefore counts two: shown on arrival, gone once it is no
        // longer recent.
        QObject::connect(h.module, &HubCore::HubModule::compactIndicatorChanged, h.module, [&] { ++changes; });
        // Numbered titles keep the statuses apart, as a second one with the same source and title
        // would update the first row instead of adding one.
        int index = 0;
        for (const State state : row.states)
            h.send("ci", QStringLiteral("job %1").arg(index++), state);
        h.scheduler.advance(row.later);
        // The cheap answer the island asks on every change must match the view it then builds.
        EXPECT_EQ(h.module->showsCompactIndicator(), row.offered);
        // Owns whatever view is built and deletes it at the end of the round, before the harness
        // goes.
        QWidget parent;
        EXPECT_EQ(h.module->compactView(&parent) != nullptr, row.offered);
        EXPECT_EQ(changes, row.changes);
    }
}

TEST(StatusBoardCompactView, drawsTheGlyphsThatApplyAndNamesThemAsOneElement)
{
    // Held for the whole test, because the expected values contain English words and list joining:
    // two parts take "and", three take commas as well.
    const StatusFixtures::EnglishLocale english;
    struct Row {
        const char* name;
        std::vector<State> states;
        bool dot, hand, running;
        // The count is compared only in rows where the running group shows.
        QString count, value;
    };
    const Row rows[] = {
        {"only a recent failure", {State::failed}, true, false, false, {}, "Something failed"},
        {"waiting and three running",
         {State::waiting, State::running, State::running, State::running},
         false,
         true,
         true,
         "3",
         "Waiting for you and 3 running"},
        {"all three",
         {State::failed, State::waiting, State::running},
         true,
         true,
         true,
         "1",
         "Something failed, Waiting for you, and 1 running"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusFixtures::StatusViewHarness h;
        int index = 0;
        for (const State state : row.states)
            h.send("ci", QStringLiteral("job %1").arg(index++), state);
        const auto widget = compactOf(*h.module);
        auto* view = asCompact(widget);
        ASSERT_NE(view, nullptr);
        // The view itself is never shown, so isVisible() would be false for every glyph.
        // isVisibleTo() asks whether the glyph would appear once the view does.
        EXPECT_EQ(view->failureDot()->isVisibleTo(view), row.dot);
        EXPECT_EQ(view->waitingHand()->isVisibleTo(view), row.hand);
        EXPECT_EQ(view->runningGroup()->isVisibleTo(view), row.running);
        if (row.running) {
            EXPECT_EQ(view->runningCount()->text(), row.count);
        }

        // Qt keeps ownership of the interface, so it is not deleted here. With no children, a
        // screen reader meets one element whose value sums up the glyphs.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Status Board"));
        EXPECT_EQ(accessible->text(QAccessible::Value), row.value);
        EXPECT_EQ(accessible->childCount(), 0);
    }
}

TEST(StatusBoardCompactView, rollsTheRunningCountAtASteadyWidth)
{
    StatusFixtures::StatusViewHarness h;
    h.send("ci", "build", State::running);
    h.send("ci", "lint", State::running);
    const auto widget = compactOf(*h.module);
    auto* view = asCompact(widget);
    ASSERT_NE(view, nullptr);
    RollingCountText* count = view->runningCount();
    // Measured while the count reads 2, to compare with the width during the roll to 3. Nothing
    // rolls yet, since both statuses were there before the view was built.
    const int widthOfTwo = count->sizeHint().width();
    EXPECT_FALSE(count->isRolling());

    h.send("ci", "test", State::running);
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    EXPECT_TRUE(count->isRolling());
    EXPECT_EQ(count->sizeHint().width(), widthOfTwo);
    // Ends the roll at once, so the test needs no event loop time and the later check starts from
    // a settled count.
    count->rollAnimation()->finishNow();
    EXPECT_FALSE(count->isRolling());

    // Reduced motion: the number changes in place.
    QWidget host;
    HubDesign::IslandEnvironment environment;
    environment.setReducesMotion(true);
    HubDesign::IslandEnvironment::install(&host, &environment);
    // The view was built without a parent, so the reduced motion setting reaches it only through
    // this new one.
    widget->setParent(&host);
    h.send("ci", "deploy", State::running);
    EXPECT_EQ(count->text(), QStringLiteral("4"));
    EXPECT_FALSE(count->isRolling());
    // Takes the view back from the host, which is destroyed first and would delete its child,
    // leaving the unique_ptr to delete it a second time.
    widget->setParent(nullptr);
}

TEST(StatusBoardCompactView, dropsTheHandWithoutLeavingAGap)
{
    StatusFixtures::StatusViewHarness h;
    h.send("agent", "review", State::waiting);
    h.send("ci", "build", State::running);
    const auto widget = compactOf(*h.module);
    auto* view = asCompact(widget);
    ASSERT_NE(view, nullptr);
    // Both widths are taken while the hand still shows. Afterwards the view must be narrower by
    // the hand and by the one spacing beside it.
    const int withHand = view->sizeHint().width();
    const int handWidth = view->waitingHand()->sizeHint().width();

    // The same source and title turn the waiting row into a done one, so only the running group is
    // left.
    h.send("agent", "review", State::done);
    EXPECT_FALSE(view->waitingHand()->isVisibleTo(view));
    EXPECT_EQ(view->sizeHint().width(), withHand - handWidth - static_cast<int>(HubDesign::HubSpacing::s6));
}
