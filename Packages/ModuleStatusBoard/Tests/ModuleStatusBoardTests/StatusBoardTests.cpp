/*
 * Drives a status board with a manual clock and checks which rows it keeps, in what order and for
 * how long. Applying a status adds a row or replaces the one of equal identity, clearing takes
 * matching rows away, and refreshing drops the expired ones. Time moves in two ways: advancing the
 * scheduler also runs a wake that falls due, while setting its clock runs nothing. That lets a
 * test tell what the wake does from what a direct call does.
 */
#include "StatusFixtures.h"

#include <ModuleStatusBoard/Board/StatusBoard.h>
#include <TestSupport/ManualScheduler.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using ModuleStatusBoard::StatusBoard;
using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusRow;
using StatusFixtures::State;
using StatusFixtures::status;

namespace {

// The board holds on to the scheduler, so the scheduler is declared first: it is built before the
// board and destroyed after it.
struct Board : ::testing::Test {
    TestSupport::ManualScheduler scheduler;
    StatusBoard board{scheduler};

    // Keeps the board's own order, so the title applied last comes first.
    QStringList titles() const
    {
        QStringList result;
        for (const StatusRow& row : board.rows())
            result << row.update.title;
        return result;
    }

    // Moves the clock without running the wake, then looks again.
    void refreshAt(double secondsFromStart, double start)
    {
        // The clock takes an absolute time. With one fixed start, offsets of 1799 and 1800 land
        // one second apart instead of adding up.
        scheduler.manualClock().set(start + secondsFromStart);
        board.refresh();
    }
};

} // namespace

TEST_F(Board, keepsTheNewestTwentyRowsNewestFirst)
{
    // One more than the limit: job 21 pushes job 1 off the back, which leaves job 21 down to job
    // 2.
    for (int index = 1; index <= 21; ++index)
        board.apply(status("ci", QStringLiteral("job %1").arg(index)), StatusChannel::commandLine);
    ASSERT_EQ(board.rows().size(), 20);
    EXPECT_EQ(board.rows().front().update.title, "job 21");
    EXPECT_EQ(board.rows().back().update.title, "job 2") << "the first one sent is gone";
}

TEST_F(Board, replacesTheRowOfTheSameIdentityOnly)
{
    struct Row {
        const char* name;
        ModuleStatusBoard::StatusUpdate second;
        StatusChannel channel;
        StatusBoard::Change change;
        // Counts the rows without "In between", which is why the check below adds one.
        qsizetype rows;
    };
    const auto keyed = status("ci", "Build started", State::running, {}, "build");
    const auto keyless = status("ci", "Build started", State::running);
    // Identity is source, channel and key, and the title stands in only where there is no key. The
    // first case changes just the title, so it updates; the others differ in source, channel or
    // key, so each adds a row.
    const Row rows[] = {
        {"same key, new title", status("ci", "Build passed", State::done, {}, "build"), StatusChannel::commandLine,
         StatusBoard::Change::updated, 1},
        {"other source, same key", status("deploy", "Build started", State::running, {}, "build"),
         StatusChannel::commandLine, StatusBoard::Change::added, 2},
        {"same key from the other channel", status("ci", "Build started", State::running, {}, "build"),
         StatusChannel::shortcuts, StatusBoard::Change::added, 2},
        {"a key whose text is the first row's title", status("ci", "Other", State::running, {}, "Build started"),
         StatusChannel::commandLine, StatusBoard::Change::added, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        board.removeAll();
        board.apply(keyed, StatusChannel::commandLine);
        // Puts another row in front, so an update that stayed in its old place would be noticed.
        board.apply(status("other", "In between"), StatusChannel::commandLine);
        const StatusBoard::Applied applied = board.apply(row.second, row.channel);
        EXPECT_EQ(applied.change, row.change);
        EXPECT_EQ(board.rows().size(), row.rows + 1);
        EXPECT_EQ(board.rows().front(), applied.row) << "the new row is at the front";
    }

    // Without a key the title is the identity.
    board.removeAll();
    board.apply(keyless, StatusChannel::commandLine);
    EXPECT_EQ(board.apply(status("ci", "Build started", State::failed), StatusChannel::commandLine).change,
              StatusBoard::Change::updated);
    // The title is the same, but a keyed status never takes the place of a keyless one, so this
    // adds a second row.
    EXPECT_EQ(board.apply(status("ci", "Build started", State::failed, {}, "k"), StatusChannel::commandLine).change,
              StatusBoard::Change::added);
    EXPECT_EQ(board.rows().size(), 2);
}

TEST_F(Board, treatsCanonicallyEqualTextsAsOneIdentity)
{
    // The two spellings have four and five UTF-16 units: é as one character, then e with a
    // combining accent. A plain comparison would make two rows of them.
    board.apply(status("ci", QStringLiteral("Caf\u00E9")), StatusChannel::commandLine);
    EXPECT_EQ(board.apply(status("ci", QStringLiteral("Cafe\u0301")), StatusChannel::commandLine).change,
              StatusBoard::Change::updated);
    EXPECT_EQ(board.rows().size(), 1);
}

TEST_F(Board, dropsEachRowAtExactlyItsStatesLifetime)
{
    struct Row {
        State state;
        double lifetime;
    };
    const Row rows[] = {{State::running, 21600},
                        {State::waiting, 21600},
                        {State::done, 1800},
                        {State::failed, 7200},
                        {State::info, 1800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(ModuleStatusBoard::toString(row.state).toStdString());
        board.removeAll();
        // Read anew for each case, since the clock stays where the previous case left it.
        const double start = scheduler.now();
        board.apply(status("ci", "job", row.state), StatusChannel::commandLine);
        // The end of the lifetime is already outside it: a done row is still there at 1799 seconds
        // and gone at 1800.
        refreshAt(row.lifetime - 1, start);
        EXPECT_EQ(board.rows().size(), 1);
        refreshAt(row.lifetime, start);
        EXPECT_TRUE(board.rows().isEmpty());
    }
}

TEST_F(Board, wakesOneSecondAfterTheNextExpiry)
{
    board.apply(status("ci", "done", State::done), StatusChannel::commandLine);
    scheduler.advance(600);
    board.apply(status("ci", "info", State::info), StatusChannel::commandLine);
    // The next wake is given as the expiry itself, 1800 seconds after the first status. The
    // scheduled call comes one second later, so from 600 seconds in the delay is 1800 - 600 + 1 =
    // 1201.
    EXPECT_EQ(board.nextWake(), scheduler.now() - 600 + 1800);
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 1201) << "one pending wake, for the earlier row";
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    QSignalSpy changed(&board, &StatusBoard::rowsChanged);
    // Now 1800.5 seconds in: the done row has outlived its 1800 seconds but stays listed. The next
    // half second reaches the wake at 1801.
    scheduler.advance(1200.5);
    EXPECT_EQ(titles(), QStringList({"info", "done"})) << "nothing changes before the wake";
    scheduler.advance(0.5);
    EXPECT_EQ(titles(), QStringList({"info"}));
    EXPECT_EQ(changed.size(), 1);
    // Lands on 2401 seconds, the info row's expiry at 600 + 1800 plus the extra second. With no
    // row left, nothing is scheduled again.
    scheduler.advance(600);
    EXPECT_TRUE(board.rows().isEmpty());
    EXPECT_FALSE(board.hasPendingWake());
    EXPECT_EQ(board.nextWake(), std::nullopt);
}

TEST_F(Board, flagsAFailureForTenMinutesWhileTheRowStays)
{
    QSignalSpy flagged(&board, &StatusBoard::showsRecentFailureChanged);
    board.apply(status("ci", "Tests failed", State::failed), StatusChannel::commandLine);
    EXPECT_TRUE(board.showsRecentFailure());
    // The end of the failure flag needs a wake too. At 600 seconds plus one it comes long before
    // the row's own expiry at 7200.
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 601);

    scheduler.advance(600);
    EXPECT_TRUE(board.showsRecentFailure()) << "recomputed only by the wake";
    scheduler.advance(1);
    EXPECT_FALSE(board.showsRecentFailure());
    EXPECT_EQ(board.rows().size(), 1);
    // One change when the failure was applied and one when the wake took the flag away.
    EXPECT_EQ(flagged.size(), 2);
    // Only the row's expiry remains to wait for: 7200 - 601 + 1 = 6600 seconds.
    EXPECT_DOUBLE_EQ(scheduler.nextDelay(), 7200 - 601 + 1);
}

TEST_F(Board, doesNotCountAFailureDatedInTheFutureAsRecent)
{
    const double start = scheduler.now();
    // Dates the row 100 seconds ahead, after which the clock is set back to the start, as when a
    // system clock is corrected. The failure's age is then -100, which a bare "less than 600"
    // would take for recent.
    scheduler.manualClock().set(start + 100);
    board.apply(status("ci", "Tests failed", State::failed), StatusChannel::commandLine);
    refreshAt(0, start);
    EXPECT_FALSE(board.showsRecentFailure());
    EXPECT_EQ(board.rows().size(), 1);
}

TEST_F(Board, clearsRowsMatchingSourceAndKey)
{
    struct Row {
        const char* name;
        std::optional<QString> source;
        std::optional<QString> key;
        int cleared;
        QStringList left;
    };
    // An absent source or key does not filter, and a blank source counts as absent. Given both, a
    // row has to match both. The titles left are newest first, the reverse of the order in which
    // they are applied below.
    const Row rows[] = {
        {"source only, from both channels", "ci", {}, 3, {"deploy keyed"}},
        {"key only, from every source", {}, "build", 2, {"ci keyless", "ci keyed by shortcut"}},
        {"source and key", "ci", "build", 1, {"deploy keyed", "ci keyless", "ci keyed by shortcut"}},
        {"a key never matches a keyless row of that title",
         {},
         "ci keyless",
         0,
         {"deploy keyed", "ci keyless", "ci keyed by shortcut", "ci keyed"}},
        {"a blank source and no key clear everything", " \t\n", {}, 4, {}},
        {"neither", {}, {}, 4, {}},
        {"nothing matches", "nobody", {}, 0, {"deploy keyed", "ci keyless", "ci keyed by shortcut", "ci keyed"}},
        {"the source is cleaned like the rows' were",
         "  ci\u200B ",
         "build",
         1,
         {"deploy keyed", "ci keyless", "ci keyed by shortcut"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        board.removeAll();
        // Four different identities, so none replaces another. Two sources share the key "build"
        // and two channels share the source "ci", which shows each filter working by itself.
        board.apply(status("ci", "ci keyed", State::running, {}, "build"), StatusChannel::commandLine);
        board.apply(status("ci", "ci keyed by shortcut", State::running, {}, "test"), StatusChannel::shortcuts);
        board.apply(status("ci", "ci keyless", State::running), StatusChannel::commandLine);
        board.apply(status("deploy", "deploy keyed", State::running, {}, "build"), StatusChannel::commandLine);
        EXPECT_EQ(board.clear(row.source, row.key), row.cleared);
        EXPECT_EQ(titles(), row.left);
    }
}

TEST_F(Board, countsRowsThatExpireDuringAClearAsCleared)
{
    board.apply(status("ci", "old", State::done), StatusChannel::commandLine);
    // The clock moves without running the wake, so it is the next apply that drops the expired
    // row.
    scheduler.manualClock().set(scheduler.now() + 1800);
    board.apply(status("deploy", "new", State::done), StatusChannel::commandLine);
    // Applying refreshed the board already; a later clear that matches nothing counts nothing.
    EXPECT_EQ(board.rows().size(), 1);

    board.apply(status("ci", "soon", State::done), StatusChannel::commandLine);
    scheduler.manualClock().set(scheduler.now() + 1800);
    // Both rows were applied at the same clock time and reach 1800 seconds together. Neither has
    // the source asked for, so the 2 comes from expiry alone.
    EXPECT_EQ(board.clear(QStringLiteral("nobody"), std::nullopt), 2);
}

TEST_F(Board, removeAllLeavesNoWakeAndNoRecentFailure)
{
    board.apply(status("ci", "Tests failed", State::failed), StatusChannel::commandLine);
    // A failed row sets up both things that have to be undone, the flag and the pending wake.
    ASSERT_TRUE(board.hasPendingWake());
    board.removeAll();
    EXPECT_TRUE(board.rows().isEmpty());
    EXPECT_FALSE(board.showsRecentFailure());
    EXPECT_FALSE(board.hasPendingWake());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(StatusBoard, aBoardThatIsGoneNeverWakes)
{
    TestSupport::ManualScheduler scheduler;
    auto board = std::make_unique<StatusBoard>(scheduler);
    board->apply(status("ci", "job", State::done), StatusChannel::commandLine);
    ASSERT_EQ(scheduler.pendingCount(), 1u);
    // The scheduler outlives the board here, so the board must cancel its wake on destruction or
    // the call would reach a freed object.
    board.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Goes past 1801 seconds, when the wake of a done row would have run.
    scheduler.advance(2000);
}

TEST_F(Board, summarisesRunningAndWaitingRows)
{
    board.apply(status("a", "one", State::running), StatusChannel::commandLine);
    board.apply(status("b", "two", State::running), StatusChannel::shortcuts);
    EXPECT_EQ(board.runningCount(), 2);
    EXPECT_FALSE(board.hasWaiting());
    // Same source, channel and title as the first row and no key, so it replaces that row: running
    // falls from two to one instead of a third row appearing.
    board.apply(status("a", "one", State::waiting), StatusChannel::commandLine);
    EXPECT_EQ(board.runningCount(), 1);
    EXPECT_TRUE(board.hasWaiting());
}
