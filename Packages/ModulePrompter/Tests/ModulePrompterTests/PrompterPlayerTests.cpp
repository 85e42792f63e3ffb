/*
 * Checks the timeline's arithmetic directly, then the player that drives it and its activity in
 * the notch center. A played script is cued until layoutChanged() gives a distance, waits 1.5 s,
 * scrolls at the set speed, holds for 2 s and then stops, which removes its activity. The player
 * tests mostly use a distance of 90 at speed 45, so the motion takes 2 s and the whole run 5.5 s.
 * The clock moves only when a test moves it, which lets the checks sit 0.01 to 0.02 s on either
 * side of a deadline.
 */
#include "PrompterFixtures.h"

#include <ModulePrompter/Playback/PrompterTimeline.h>

#include <NotchKit/State/NotchActivity.h>

#include <HubDesign/Tokens/HubMotion.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace ModulePrompter;
using Phase = PrompterPlayer::Phase;
using Running = PrompterTimeline::Running;
using Paused = PrompterTimeline::Paused;

TEST(PrompterTimeline, answersInClosedForm)
{
    // Motion starts at instant 10 from offset 20, at 40 per second over a distance of 100. Before
    // the anchor the text stands at 20; at 11 it has reached 20 + 40 = 60, with 40 left, or one
    // second.
    const PrompterTimeline running{Running{10, 20}, 40, 100};
    EXPECT_EQ(running.position(5), 20);
    EXPECT_EQ(running.position(11), 60);
    // Unlimited, the offset at 100 would be 20 + 40 × 90 = 3620, so it is held at the distance.
    EXPECT_EQ(running.clampedOffset(100), 100);
    EXPECT_DOUBLE_EQ(running.progress(11), 0.6);
    EXPECT_EQ(running.remainingMotion(11), 1);
    // The wait until the anchor counts as time left: 5 s of waiting plus 80 / 40 = 2 s of motion.
    EXPECT_EQ(running.timeLeft(5), 5 + 2);
    EXPECT_EQ(running.endInstant(), 12);

    const PrompterTimeline paused{Paused{30}, 40, 100};
    EXPECT_DOUBLE_EQ(paused.progress(999), 0.3);
    // A paused timeline has no end, so it gives no time left instead of a number.
    EXPECT_FALSE(paused.timeLeft(0));
    EXPECT_FALSE(PrompterTimeline{}.remainingMotion(0));
    EXPECT_EQ(PrompterTimeline{}.progress(0), 0);

    // A distance of 0 is done once its end instant has come.
    const PrompterTimeline oneLine{Running{10, 0}, 45, 0.0};
    EXPECT_EQ(oneLine.progress(9.9), 0);
    EXPECT_EQ(oneLine.progress(10), 1);

    // Reflowing keeps the covered fraction; a lead-in under way keeps its anchor.
    PrompterTimeline reflowed{Running{10, 50}, 40, 100};
    // Half of 100 was covered, so the start moves to 100 of 200. Instant 5 lies before the anchor
    // at 10, which therefore stays.
    reflowed.setDistance(200, 5);
    EXPECT_EQ(reflowed, (PrompterTimeline{Running{10, 100}, 40, 200.0}));
    PrompterTimeline unmeasured{Paused{0}, 40, std::nullopt};
    // A negative distance is taken as 0.
    unmeasured.setDistance(-5, 3);
    EXPECT_EQ(unmeasured, (PrompterTimeline{Paused{0}, 40, 0.0}));
}

TEST(PrompterPlayer, leadsInScrollsHoldsAndLeavesTheQueue)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.settle();
    EXPECT_EQ(f.player.phase(), Phase::cued);
    ASSERT_TRUE(f.showsPlayer());
    const NotchKit::NotchActivity& shown = *f.center.current();
    EXPECT_EQ(shown.style(), NotchKit::NotchActivity::Style::showcase);
    EXPECT_EQ(shown.priority(), NotchKit::NotchActivity::Priority::high);
    EXPECT_FALSE(shown.duration());
    EXPECT_TRUE(shown.isRequested());
    EXPECT_EQ(shown.message(), "Talk");

    const int revision = f.player.revision();
    f.player.layoutChanged(90);
    EXPECT_EQ(f.player.phase(), Phase::running);
    EXPECT_EQ(f.player.revision(), revision + 1);
    // From offset 0 to 90 in 2 s, after a delay of 1.5 s.
    EXPECT_EQ(f.player.scroll(), (PrompterPlayer::Scroll{0, 90, 2, 1.5}));
    // The same measurement again, or one within half a point, changes nothing.
    f.player.layoutChanged(90.4);
    EXPECT_EQ(f.player.revision(), revision + 1);

    f.advance(1.5 + 1);
    EXPECT_NEAR(f.player.timeline()->progress(f.now()), 0.5, 1e-9);
    // Motion ends 3.5 s after the layout and the hold 2 s later. These steps reach 3.51, 5.49 and
    // 5.51 s, so the activity is seen just before and just after the end at 5.5 s.
    f.advance(1.01);
    EXPECT_EQ(f.player.timeline()->progress(f.now()), 1);
    f.advance(1.98);
    EXPECT_TRUE(f.showsPlayer());
    f.advance(0.02);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    EXPECT_FALSE(f.center.current());
    EXPECT_EQ(f.center.pendingCount(), 0u);
}

TEST(PrompterPlayer, aClickPausesInPlaceAndResumesWithoutLeadIn)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.player.layoutChanged(90);
    f.advance(0.5);
    const QUuid id = *f.player.activityID();
    // During the lead-in the click pauses at 0.
    f.center.performAction(id);
    f.settle();
    EXPECT_EQ(f.player.timeline()->state, PrompterTimeline::State(Paused{0}));
    EXPECT_TRUE(f.showsPlayer());
    EXPECT_EQ(*f.player.activityID(), id);
    f.center.performAction(id);
    f.settle();
    // Resuming starts at once: the delay is 0 even though the first lead-in was cut short.
    EXPECT_EQ(f.player.scroll(), (PrompterPlayer::Scroll{0, 90, 2, 0}));

    f.advance(1);
    f.center.performAction(id);
    f.settle();
    // One second at speed 45 covers 45, and the pause keeps that offset as its position.
    EXPECT_NEAR(std::get<Paused>(f.player.timeline()->state).at, 45, 1e-9);
    EXPECT_EQ(f.player.scroll().duration, 0);
    // No end while paused, however long.
    f.advance(600);
    EXPECT_EQ(f.player.phase(), Phase::paused);
    EXPECT_TRUE(f.showsPlayer());
    f.player.resume();
    // From 45 the rest takes 1 s, then the 2 s hold follows; 3.01 s is just past both.
    f.advance(1 + 2.01);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
}

TEST(PrompterPlayer, pausingBeforeTheLayoutSkipsTheLeadIn)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.player.pause();
    f.player.layoutChanged(90);
    // The pause outlives the measurement: the distance is filled in, but the state stays paused at
    // 0.
    EXPECT_EQ(f.player.timeline(), (PrompterTimeline{Paused{0}, 45, 90.0}));
    const int revision = f.player.revision();
    f.player.pause();
    EXPECT_EQ(f.player.revision(), revision);
    f.player.resume();
    EXPECT_EQ(f.player.scroll().delay, 0);
}

TEST(PrompterPlayer, speedChangesAreLimitedStoredAndReanchored)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.player.layoutChanged(90);
    f.advance(1.5 + 1); // at 45
    const int revision = f.player.revision();
    // A change this small counts as no change, so the revision stays and the running scroll is not
    // restarted.
    f.player.setSpeed(45.005);
    EXPECT_EQ(f.player.revision(), revision);

    struct Case {
        double asked;
        double stored;
    };
    // Finite values are limited to 20 through 120, while NaN and infinity fall back to 45. The 90
    // has to stay last, because the timing below depends on it.
    const Case cases[] = {{150, 120},
                          {std::numeric_limits<double>::quiet_NaN(), 45},
                          {std::numeric_limits<double>::infinity(), 45},
                          {-3, 20},
                          {90, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        f.player.setSpeed(c.asked);
        EXPECT_EQ(f.store.speed(), c.stored);
        EXPECT_EQ(f.player.timeline()->speed, c.stored);
    }
    // Re-anchored where the text stood, so the end moves with the speed.
    const auto running = std::get<Running>(f.player.timeline()->state);
    EXPECT_EQ(running.anchor, f.now());
    EXPECT_NEAR(running.from, 45, 1e-9);
    // At speed 90 the remaining 45 takes 0.5 s. With the 2 s hold the end lies at 2.5 s, between
    // the two steps at 2.49 and 2.51 s.
    f.advance(0.5 + 1.99);
    EXPECT_EQ(f.player.phase(), Phase::running);
    f.advance(0.02);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
}

TEST(PrompterPlayer, oneLineScriptHoldsThenEnds)
{
    PlayerFixture f;
    f.player.play(script("Short"));
    f.player.layoutChanged(0);
    // There is nothing to animate, yet the timeline still waits out the 1.5 s lead-in before it
    // counts as done, and then the hold.
    EXPECT_EQ(f.player.scroll(), (PrompterPlayer::Scroll{0, 0, 0, 0}));
    f.advance(1.4);
    EXPECT_EQ(f.player.timeline()->progress(f.now()), 0);
    f.advance(0.11);
    EXPECT_EQ(f.player.timeline()->progress(f.now()), 1);
    f.advance(2);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
}

TEST(PrompterPlayer, aSuspendCountsOnTheContinuousClock)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.player.layoutChanged(90);
    // The machine sleeps through the text and the hold: it ends on resume, not later.
    f.scheduler.manualClock().set(f.now() + 3600);
    f.settle();
    EXPECT_EQ(f.player.phase(), Phase::stopped);
}

TEST(PrompterPlayer, stopsWhenTheUserDismissesButNotWhenCovered)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    f.player.layoutChanged(90);
    f.settle();
    const NotchKit::NotchActivity critical(QUuid::createUuid(), "calendar", NotchKit::NotchActivity::Priority::critical,
                                           NotchKit::NotchActivity::Lifetime::untilDismissed(),
                                           NotchKit::NotchActivity::Style::standard, "Meeting", std::nullopt,
                                           std::nullopt, false, false, {}, {});
    // A critical activity takes the notch from the player's high-priority one. Being covered is
    // not a dismissal, so playback goes on underneath.
    f.center.post(critical);
    f.advance(1);
    EXPECT_FALSE(f.showsPlayer());
    EXPECT_EQ(f.player.phase(), Phase::running);
    f.center.dismiss(critical.id());
    f.settle();
    EXPECT_TRUE(f.showsPlayer());

    const std::size_t posts = f.center.pendingCount();
    // Dismissing the player's own activity is the user's way to stop it, so the player must stop
    // and leave nothing in the queue.
    f.center.dismiss(*f.player.activityID());
    f.settle();
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    EXPECT_FALSE(f.center.current());
    EXPECT_EQ(f.center.pendingCount(), posts - 1);
}

TEST(PrompterPlayer, playingAnotherScriptReplacesTheActivity)
{
    PlayerFixture f;
    f.player.play(script("One"));
    f.settle();
    const QUuid first = *f.player.activityID();
    // A second play() gets a new activity id, and the first activity leaves the center, so just
    // one is pending.
    f.player.play(script("Two", "Other"));
    f.settle();
    EXPECT_NE(*f.player.activityID(), first);
    EXPECT_TRUE(f.showsPlayer());
    EXPECT_EQ(f.center.pendingCount(), 1u);
    EXPECT_EQ(f.player.phase(), Phase::cued);
    f.player.stop();
    f.settle();
    EXPECT_EQ(f.center.pendingCount(), 0u);
    // A stopped player ignores everything but play.
    f.player.islandClicked();
    f.player.layoutChanged(10);
    f.player.resume();
    EXPECT_EQ(f.player.phase(), Phase::stopped);
}
