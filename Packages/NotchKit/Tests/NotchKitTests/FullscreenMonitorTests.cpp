#include <NotchKit/Window/FullscreenMonitor.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/ManualScheduler.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

constexpr DisplayID screenID = 7;
const QRectF screenBounds(0, 0, 1512, 982);

struct MonitorFixture {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeFullscreenSource* source = nullptr;
    std::unique_ptr<FullscreenMonitor> monitor;

    MonitorFixture()
    {
        auto fake = std::make_unique<TestSupport::FakeFullscreenSource>();
        source = fake.get();
        source->displays = {{screenID, screenBounds, std::nullopt}};
        monitor = std::make_unique<FullscreenMonitor>(std::move(fake), scheduler);
    }

    void showFullscreen() { source->windows = {{300, screenBounds, 1.0}}; }
    // A window on its way to full screen: still its old frame.
    void showWindowed() { source->windows = {{300, QRectF(200, 100, 800, 600), 1.0}}; }
    bool covered() const { return monitor->fullscreenDisplayIDs().contains(screenID); }
};

} // namespace

TEST(FullscreenMonitor, computesAtStartAndStartsOnlyOnce)
{
    MonitorFixture f;
    f.showFullscreen();
    QSignalSpy spy(f.monitor.get(), &FullscreenMonitor::fullscreenDisplayIDsChanged);
    EXPECT_TRUE(f.monitor->fullscreenDisplayIDs().empty());

    f.monitor->start();
    f.monitor->start();

    EXPECT_TRUE(f.covered());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(f.source->watchCount, 1);
    EXPECT_EQ(f.source->snapshotCount, 1);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(FullscreenMonitor, checksAgainAfterTheWindowsSettle)
{
    MonitorFixture f;
    f.showWindowed();
    f.monitor->start();
    QSignalSpy spy(f.monitor.get(), &FullscreenMonitor::fullscreenDisplayIDsChanged);

    f.source->trigger();
    EXPECT_EQ(f.source->snapshotCount, 2);
    EXPECT_FALSE(f.covered());

    // The window reaches its final frame only after the trigger.
    f.scheduler.advance(0.2);
    f.showFullscreen();
    f.scheduler.advance(0.19);
    EXPECT_EQ(f.source->snapshotCount, 2);
    f.scheduler.advance(0.01);
    EXPECT_EQ(f.source->snapshotCount, 3);
    EXPECT_TRUE(f.covered());
    EXPECT_EQ(spy.count(), 1);

    f.scheduler.advance(0.8);
    EXPECT_EQ(f.source->snapshotCount, 4);
    // The last check found the same set: no one is told.
    EXPECT_EQ(spy.count(), 1);
    f.scheduler.advance(10);
    EXPECT_EQ(f.source->snapshotCount, 4);
}

TEST(FullscreenMonitor, aNewTriggerRestartsTheChecksFromItsOwnMoment)
{
    MonitorFixture f;
    f.monitor->start();
    f.source->trigger();
    f.scheduler.advance(0.3);
    f.source->trigger();
    EXPECT_EQ(f.source->snapshotCount, 3);

    f.scheduler.advance(0.39);
    EXPECT_EQ(f.source->snapshotCount, 3);
    f.scheduler.advance(0.01);
    EXPECT_EQ(f.source->snapshotCount, 4);
    f.scheduler.advance(0.8);
    EXPECT_EQ(f.source->snapshotCount, 5);
    f.scheduler.advance(10);
    EXPECT_EQ(f.source->snapshotCount, 5);
}

TEST(FullscreenMonitor, stopEndsWatchingAndKeepsTheLastSet)
{
    MonitorFixture f;
    f.showFullscreen();
    f.monitor->start();
    f.source->trigger();

    f.monitor->stop();
    EXPECT_FALSE(f.source->isWatching());
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(f.covered());

    f.source->windows.clear();
    f.monitor->start();
    EXPECT_EQ(f.source->watchCount, 2);
    EXPECT_FALSE(f.covered());
}
