/*
 * Runs an InternetWatcher in virtual time, with a scheduler moved by hand and a check whose
 * answers the test supplies, so each check and each change of verdict falls on an exact second.
 * The fixture steps time to the next check and logs when it went out, while onChange logs the
 * verdicts; the tests then compare both logs with expected lists. Inputs are set first and
 * restart() is called after them.
 */
#include <NotchKit/SystemEvents/InternetWatcher.h>

#include <TestSupport/FakeInternetCheck.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NotchKit;

namespace {

// One onChange call: the second it came at and the verdict read at that moment, where nullopt
// stands for undetermined.
struct Change {
    double at;
    std::optional<bool> verdict;
    friend bool operator==(const Change&, const Change&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Change
// for failures to print readable text.
void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.at << "s→" << (change.verdict ? (*change.verdict ? "reachable" : "unreachable") : "undetermined");
}

// The watcher in virtual time; times are seconds since the fixture was made.
struct WatcherFixture {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeInternetCheck checker;
    // Declared after the scheduler and the checker it is built with, so it is destroyed before
    // them. A pointer lets a test destroy it early, with a check still out.
    std::unique_ptr<InternetWatcher> watcher = std::make_unique<InternetWatcher>(checker, scheduler,
                                                                                 SystemEventTiming());
    const double origin = scheduler.now();
    std::vector<Change> changes;
    std::vector<double> checkTimes;

    WatcherFixture()
    {
        // The lambda holds `this`, so a fixture must stay at the address it was made at.
        watcher->onChange = [this] { changes.push_back({elapsed(), watcher->isReachable()}); };
    }

    double elapsed() const { return scheduler.now() - origin; }

    // Sets every input to the state in which checks run, then restarts. Called again in mid-run,
    // it acts as a change of link.
    void watchOver(NetworkState::Link link)
    {
        watcher->setEnabled(true);
        watcher->setSuspended(false);
        watcher->setLinkUp(true);
        watcher->setLink(link);
        watcher->restart();
    }

    // Moves time on until a check is out; false when none ever comes.
    bool advanceToCheck()
    {
        // A check may already be out on entry. The loop is then skipped and the count is
        // unchanged, so its time is not logged a second time.
        const int before = checker.checkCount;
        while (checker.pendingCount() == 0) {
            const double delay = scheduler.nextDelay();
            // A negative delay is taken to mean that nothing is scheduled, which ends a loop that
            // would otherwise never finish.
            if (delay < 0)
                return false;
            scheduler.advance(delay);
        }
        if (checker.checkCount != before)
            checkTimes.push_back(elapsed());
        return true;
    }

    // The assertion returns from this helper alone: when no check comes, nothing is answered but
    // the calling test runs on.
    void answerNext(bool reachable)
    {
        ASSERT_TRUE(advanceToCheck());
        checker.answer(reachable);
    }
};

} // namespace

TEST(InternetWatcher, decidesAfterTheSettleOnOneSuccessOrTwoFailuresInARow)
{
    struct Row {
        const char* name;
        std::vector<bool> answers;
        std::vector<double> checkTimes;
        std::vector<Change> changes;
    };
    // Delays add up from the settle at 2 s. For true, false, true, false, true: success at 2,
    // failure 30 s later at 32, success 10 s later at 42, failure at 72, success at 82. No two
    // failures are adjacent, so the only change is the one at 2 s.
    const Row rows[] = {
        {"a success after the settle, then every 30 s", {true, true}, {2, 32}, {{2, true}}},
        {"one failure leaves it undetermined, the second 10 s later flips, then every 10 s",
         {false, false, false},
         {2, 12, 22},
         {{12, false}}},
        {"one success after two failures, then 30 s",
         {false, false, true, true},
         {2, 12, 22, 52},
         {{12, false}, {22, true}}},
        {"one failure keeps it reachable", {true, false, true}, {2, 32, 42}, {{2, true}}},
        {"failures not in a row never flip", {true, false, true, false, true}, {2, 32, 42, 72, 82}, {{2, true}}},
        {"two failures in a row flip a reachable verdict",
         {true, false, false, false},
         {2, 32, 42, 52},
         {{2, true}, {42, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatcherFixture f;
        f.watchOver(NetworkState::Link::wifi);
        EXPECT_EQ(f.watcher->isReachable(), std::nullopt);
        for (bool answer : row.answers)
            f.answerNext(answer);
        EXPECT_EQ(f.checkTimes, row.checkTimes);
        EXPECT_EQ(f.changes, row.changes);
    }
}

TEST(InternetWatcher, aRestartDropsTheRunningCheckAndStartsAfreshWithTheVerdictKept)
{
    WatcherFixture f;
    f.watchOver(NetworkState::Link::wifi);
    f.answerNext(true);
    f.answerNext(false);             // one failure at 32 s
    ASSERT_TRUE(f.advanceToCheck()); // the next is out at 42 s

    // From Wi-Fi to Ethernet while that check runs.
    f.watchOver(NetworkState::Link::ethernet);
    // Were this failure counted, it would be the second in a row after the one at 32 s and would
    // flip the verdict.
    f.checker.answer(false);
    EXPECT_EQ(f.watcher->isReachable(), true) << "the cancelled check's failure does not count";

    // A fresh settle, and a failure count that starts again at 0.
    f.answerNext(false);
    EXPECT_EQ(f.watcher->isReachable(), true);
    f.answerNext(false);
    // The restart at 42 s puts the next check at 44, after a 2 s settle, and the retry at 54. Only
    // that second fresh failure flips the verdict; a count carried over from 32 s would have
    // flipped it at 44.
    EXPECT_EQ(f.checkTimes, (std::vector<double>{2, 32, 42, 44, 54}));
    EXPECT_EQ(f.changes, (std::vector<Change>{{2, true}, {54, false}}));

    // A check still out when the watcher goes reaches nobody.
    ASSERT_TRUE(f.advanceToCheck());
    f.watcher.reset();
    EXPECT_TRUE(f.checker.answer(true));
}

TEST(InternetWatcher, stoppingMakesTheVerdictUndeterminedOnceAndChecksNothing)
{
    struct Row {
        const char* name;
        void (*stop)(InternetWatcher&);
        void (*resume)(InternetWatcher&);
    };
    const Row rows[] = {
        {"disabled", [](InternetWatcher& w) { w.setEnabled(false); }, [](InternetWatcher& w) { w.setEnabled(true); }},
        {"suspended", [](InternetWatcher& w) { w.setSuspended(true); },
         [](InternetWatcher& w) { w.setSuspended(false); }},
        {"link down",
         [](InternetWatcher& w) {
             w.setLinkUp(false);
             w.setLink(std::nullopt);
         },
         [](InternetWatcher& w) {
             w.setLinkUp(true);
             w.setLink(NetworkState::Link::cellular);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatcherFixture f;
        // Stopping before any verdict exists must stay silent, since nullopt to nullopt is no
        // change.
        row.stop(*f.watcher);
        f.watcher->restart();
        EXPECT_TRUE(f.changes.empty()) << "undetermined already";

        f.watchOver(NetworkState::Link::wifi);
        f.answerNext(true);
        ASSERT_TRUE(f.advanceToCheck()); // out at 32 s

        row.stop(*f.watcher);
        f.watcher->restart();
        // The second restart while stopped must not report undetermined again.
        f.watcher->restart();
        // A late success for the check sent at 32 s must not bring the verdict back.
        f.checker.answer(true);
        EXPECT_EQ(f.watcher->isReachable(), std::nullopt);
        EXPECT_EQ(f.changes, (std::vector<Change>{{2, true}, {32, std::nullopt}}));
        EXPECT_EQ(f.scheduler.pendingCount(), 0u) << "nothing more is checked";

        f.scheduler.advance(100);
        row.resume(*f.watcher);
        f.watcher->restart();
        f.answerNext(true);
        // Stopped at 32 s and idle for 100 s, the watcher resumes at 132 and checks after the 2 s
        // settle, at 134.
        EXPECT_EQ(f.checkTimes, (std::vector<double>{2, 32, 134}));
        EXPECT_EQ(f.changes.back(), (Change{134, true}));
    }
}
