/*
 * Checks how camera and microphone use is detected on Linux, with real file and sound server
 * events but delays that run on virtual time. The camera tests lay out a throwaway proc, dev and
 * sys tree and open files in it; the microphone tests record from a private sound server and are
 * skipped where its tools are missing. Reports collect in a list, and waiting for one also fires
 * the short gathering delay. Longer delays, for settling or reconnecting, pass only when a test
 * advances the scheduler itself.
 */
#include <NotchKit/SystemEvents/DeviceUsageAnnouncer.h>
#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivatePulse.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using NotchKit::DeviceUsage;
using NotchKit::LinuxDeviceUsageSource;
using TestSupport::PrivatePulse;

namespace {

constexpr double gathering = LinuxDeviceUsageSource::refreshGathering;

// Records every report and runs the gathering delay whenever one is pending, so real events
// turn into reports without moving virtual time further than a refresh.
struct Reports {
    // Each test declares its Reports before the source, so the scheduler and the list are
    // destroyed after the source that uses them.
    TestSupport::ManualScheduler scheduler;
    std::vector<DeviceUsage> all;

    // The returned function captures this object's address, so the object must neither move nor go
    // away while a source can still report.
    LinuxDeviceUsageSource::Handler handler()
    {
        return [this](const DeviceUsage& usage) { all.push_back(usage); };
    }
    // Only the latest report is tested, so a state that came and went between two checks is
    // missed, and one that already holds returns at once. With no report yet the condition is not
    // called.
    bool waitFor(const std::function<bool(const DeviceUsage&)>& holds, int timeoutMs = 10000)
    {
        return TestSupport::waitUntil(
            [&] {
                const double next = scheduler.nextDelay();
                // A negative delay is taken as nothing pending. The small tolerance absorbs
                // rounding in virtual time, and a longer delay, such as a reconnect of 1.0, is
                // left for the test to advance.
                if (next >= 0 && next <= gathering + 1e-9)
                    scheduler.advance(next);
                return !all.empty() && holds(all.back());
            },
            timeoutMs);
    }
};

// A proc, dev and sys tree: regular files stand in for the video nodes.
struct CameraTree {
    // Process 100 starts with an empty fd table and 200 with one unrelated file. The other entries
    // are there for a scan to pass over without failing.
    CameraTree()
    {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("proc/100/fd"));
        root.mkpath(QStringLiteral("proc/200/fd"));
        root.mkpath(QStringLiteral("proc/400"));
        root.mkpath(QStringLiteral("proc/net"));
        root.mkpath(QStringLiteral("dev"));
        root.mkpath(QStringLiteral("sys/class/video4linux"));
        // A numeric name that is a plain file, so a number alone does not make an entry a process
        // folder.
        touch(QStringLiteral("proc/300"));
        // A process whose fd table is no folder to us, as an unreadable or ended one.
        touch(QStringLiteral("proc/400/fd"));
        touch(QStringLiteral("dev/null"));
        // An open descriptor that leads to something other than a video node, which must not count
        // as camera use.
        QFile::link(path(QStringLiteral("dev/null")), path(QStringLiteral("proc/200/fd/0")));
        addNode(QStringLiteral("video0"));
    }
    QString path(const QString& relative) const { return folder.filePath(relative); }
    // The parent folder must exist already. A failed assertion leaves only this helper, and the
    // calling test runs on with the failure recorded.
    void touch(const QString& relative) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void addNode(const QString& name) const
    {
        // The sys entry comes first, so whoever reacts to the new file in dev finds its entry in
        // place.
        QDir(folder.path()).mkpath(QStringLiteral("sys/class/video4linux/") + name);
        touch(QStringLiteral("dev/") + name);
    }
    // What a program using the camera does: opens the node and keeps it.
    void hold(const QString& pid, const QString& fd, const QString& node) const
    {
        QDir(folder.path()).mkpath(QStringLiteral("proc/") + pid + QStringLiteral("/fd"));
        // The link goes in before the node is opened, so a scan prompted by that opening already
        // sees the holder. For 100, 7 and video0 it is proc/100/fd/7 pointing at dev/video0.
        // Linking fails if that descriptor is still held.
        ASSERT_TRUE(
            QFile::link(path(QStringLiteral("dev/") + node), path(QStringLiteral("proc/%1/fd/%2").arg(pid, fd))));
        openAndClose(node);
    }
    void release(const QString& pid, const QString& fd, const QString& node) const
    {
        // Removes the link, not the node it points to, and does so before the node event, so the
        // scan that follows finds no holder.
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("proc/%1/fd/%2").arg(pid, fd))));
        openAndClose(node);
    }
    void openAndClose(const QString& node) const
    {
        // The file closes when it leaves scope, so one call causes both an open and a close.
        // Reading only leaves the node unchanged.
        QFile file(path(QStringLiteral("dev/") + node));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    }
    LinuxDeviceUsageSource::Options options() const
    {
        // No sound server answers here; the microphone stays off.
        return {path(QStringLiteral("proc")), path(QStringLiteral("dev")), path(QStringLiteral("sys")),
                QFile::encodeName(QStringLiteral("unix:") + path(QStringLiteral("no-server")))};
    }

    QTemporaryDir folder;
};

} // namespace

TEST(LinuxDeviceUsageSource, reportsTheCameraWhileSomeProcessHoldsItsNode)
{
    CameraTree tree;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, tree.options());
    source.start(reports.handler());
    // The first report must arrive within start itself, since no events have been processed and no
    // virtual time has passed.
    ASSERT_EQ(reports.all.size(), 1u);
    EXPECT_EQ(reports.all.back(), DeviceUsage());
    EXPECT_EQ(source.cameraNodes(), QStringList({tree.path("dev/video0")}));

    tree.hold("100", "7", "video0");
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return usage.cameraInUse; }));

    tree.release("100", "7", "video0");
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return !usage.cameraInUse; }));

    // Opening and closing the node alone, as a probe does, leaves it off.
    const std::size_t before = reports.all.size();
    tree.openAndClose("video0");
    // The last report already says off, so waiting for off would succeed without a new scan.
    // Waiting for a higher count shows that the probe was noticed and judged.
    ASSERT_TRUE(reports.waitFor([&](const DeviceUsage&) { return reports.all.size() > before; }));
    EXPECT_FALSE(reports.all.back().cameraInUse);

    source.stop();
    tree.hold("100", "7", "video0");
    // Gives a late file notification the chance to schedule a refresh, which a stopped source must
    // not do.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.scheduler.pendingCount(), 0u);
}

TEST(LinuxDeviceUsageSource, gathersABurstOfNodeEventsIntoOneReport)
{
    CameraTree tree;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, tree.options());
    source.start(reports.handler());

    tree.hold("100", "3", "video0");
    for (int i = 0; i < 5; ++i)
        tree.openAndClose("video0");
    // Watches the scheduler directly, because waitFor would run the gathering delay as soon as it
    // appeared.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reports.scheduler.pendingCount() > 0; }));
    // Lets the rest of the burst, six openings in all, arrive before virtual time moves.
    QCoreApplication::processEvents();
    reports.scheduler.advance(gathering - 0.01);
    // Just short of the delay, the report from start is still the only one. The last 0.01 adds a
    // single report for the whole burst.
    EXPECT_EQ(reports.all.size(), 1u);
    reports.scheduler.advance(0.01);
    ASSERT_EQ(reports.all.size(), 2u);
    EXPECT_TRUE(reports.all.back().cameraInUse);
}

TEST(LinuxDeviceUsageSource, listensToACameraNodeThatAppearsLater)
{
    CameraTree tree;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, tree.options());
    source.start(reports.handler());

    tree.addNode("video1");
    // The condition ignores the report and asks the source. Holding the node only once it is
    // listed makes the opening an event on a node the source already knows.
    ASSERT_TRUE(reports.waitFor([&](const DeviceUsage&) { return source.cameraNodes().size() == 2; }));
    tree.hold("200", "9", "video1");
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return usage.cameraInUse; }));
}

namespace {

// None of the three folders is ever created under the empty directory, so no camera node exists
// and the reports depend on the private server alone.
LinuxDeviceUsageSource::Options soundOnly(const QTemporaryDir& empty, const PrivatePulse& pulse)
{
    return {empty.filePath("proc"), empty.filePath("dev"), empty.filePath("sys"), pulse.address()};
}

// The names must match in order and number. An empty list therefore means that the microphone is
// in use but nobody is named, not that it is off.
bool microphoneApps(const DeviceUsage& usage, const QStringList& apps)
{
    return usage.microphoneInUse && usage.microphoneApps == apps;
}

} // namespace

TEST(LinuxDeviceUsageSource, postsARecorderOnceSettledAndItsEndAtOnce)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir empty;
    Reports reports;
    TestSupport::FakeActivityPoster poster;
    NotchKit::DeviceUsageAnnouncer announcer(poster, reports.scheduler, 1.0);
    LinuxDeviceUsageSource source(reports.scheduler, soundOnly(empty, pulse));
    // One report feeds both the list and the announcer, which share a scheduler, so advancing it
    // also runs the announcer's settling time of 1.0.
    source.start([&](const DeviceUsage& usage) {
        reports.all.push_back(usage);
        announcer.update(usage);
    });

    QProcess* recorder = pulse.record(QStringLiteral("Recorder"));
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {"Recorder"}); }));
    // Waiting for the report ran at most the gathering delay, so the announcer is still settling:
    // nothing at 0.99, one post at 1.0.
    EXPECT_TRUE(poster.posted.empty());
    reports.scheduler.advance(0.99);
    EXPECT_TRUE(poster.posted.empty());
    reports.scheduler.advance(0.01);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].title(), QStringLiteral("Microphone"));
    EXPECT_EQ(poster.posted[0].message(), QStringLiteral("Recorder"));

    PrivatePulse::stopProcess(*recorder);
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return !usage.microphoneInUse; }));
    // No time is advanced after the report, so the end must be posted without settling.
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted[1].title(), QStringLiteral("Microphone"));
    EXPECT_EQ(poster.posted[1].message(), QStringLiteral("Off"));
}

TEST(LinuxDeviceUsageSource, namesEachRecordingApplicationOnceInTheServersOrder)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir empty;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, soundOnly(empty, pulse));
    source.start(reports.handler());

    pulse.record(QStringLiteral("Recorder"));
    // Waiting here fixes Recorder as the first stream. The next two may reach the server in either
    // order and still give Recorder, then Dictation, with the repeated name dropped.
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {"Recorder"}); }));
    pulse.record(QStringLiteral("Dictation"));
    pulse.record(QStringLiteral("Recorder"));
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) {
        return microphoneApps(usage, {"Recorder", "Dictation"});
    }));
}

TEST(LinuxDeviceUsageSource, countsNoMonitorAndNamesNotItself)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir empty;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, soundOnly(empty, pulse));
    source.start(reports.handler());

    pulse.record(QStringLiteral("Loopback"), QStringLiteral("speakers.monitor"));
    // The stream carries this test's own process id, so the source should take it for itself: it
    // counts as use but gets no name.
    QProcess* self = pulse.record(QStringLiteral("Brimvale"), QStringLiteral("mic"), ::getpid());
    QProcess* recorder = pulse.record(QStringLiteral("Recorder"));
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {"Recorder"}); }));

    PrivatePulse::stopProcess(*recorder);
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {}); }));

    PrivatePulse::stopProcess(*self);
    // The monitor recording is still running at this point, so the microphone going off shows that
    // it was never counted.
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return !usage.microphoneInUse; }));
    EXPECT_TRUE(reports.all.back().microphoneApps.isEmpty());
}

TEST(LinuxDeviceUsageSource, reconnectsToARestartedServerWithAGrowingDelay)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir empty;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, soundOnly(empty, pulse));
    source.start(reports.handler());
    pulse.record(QStringLiteral("Recorder"));
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {"Recorder"}); }));

    pulse.killServer();
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return !usage.microphoneInUse; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return source.pendingReconnectDelay() > 0; }));
    // Each failed attempt waits twice as long, up to the longest delay.
    for (const double delay : {1.0, 2.0, 4.0, 8.0, 16.0, 30.0, 30.0}) {
        SCOPED_TRACE(delay);
        // Doubling 16 would give 32, so the limit of 30 applies and then repeats.
        ASSERT_EQ(source.pendingReconnectDelay(), delay);
        reports.scheduler.advance(delay);
        // A failed attempt is noticed only through later events, so the next delay has to be
        // waited for before it is compared.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return source.pendingReconnectDelay() > 0; }));
    }

    ASSERT_TRUE(pulse.startServer());
    pulse.record(QStringLiteral("Dictation"));
    // Fires the attempt left pending by the loop, 30 away, this time with a server to answer it.
    reports.scheduler.advance(source.pendingReconnectDelay());
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return microphoneApps(usage, {"Dictation"}); }));

    // Having reached the server, the delay starts small again.
    pulse.killServer();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return source.pendingReconnectDelay() > 0; }));
    EXPECT_EQ(source.pendingReconnectDelay(), LinuxDeviceUsageSource::firstReconnectDelay);
}

TEST(LinuxDeviceUsageSource, keepsOnlyTheStartOfAnOverlongApplicationName)
{
    if (!PrivatePulse::isAvailable())
        GTEST_SKIP() << "pulseaudio, parec or pactl is not installed";
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.startServer());
    QTemporaryDir empty;
    Reports reports;
    LinuxDeviceUsageSource source(reports.scheduler, soundOnly(empty, pulse));
    source.start(reports.handler());

    // The name has 20008 characters, far above the 256 allowed below.
    pulse.record(QStringLiteral("Recorder") + QString(20000, QLatin1Char('x')));
    ASSERT_TRUE(reports.waitFor([](const DeviceUsage& usage) { return usage.microphoneInUse; }));
    // Stops the test before the first name is read from a list that might be empty.
    ASSERT_EQ(reports.all.back().microphoneApps.size(), 1);
    const QString name = reports.all.back().microphoneApps.front();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Recorderxxx")));
    EXPECT_LE(name.size(), 256);
}
