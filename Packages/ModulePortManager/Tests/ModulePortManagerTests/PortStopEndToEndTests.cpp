/*
 * Follows a stop from the request to the vanishing of the port, with child processes that really
 * listen and really get signalled. LiveRig wires the monitor to the live scanner and process
 * controller, and Listener starts a child and works out the id under which the monitor lists it. A
 * test scans first, since the monitor must list the port, then asks for the stop and steps the
 * virtual clock. Exits and scans take real time, so they are awaited by polling or by running the
 * event loop.
 */
#include "Children.h"

#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Processes/ProcessStopper.h>
#include <ModulePortManager/Scanning/PortScanner.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Process/ProcessRunner.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/syscall.h>

using ModulePortManager::PortMonitor;
using ModulePortManager::StopState;

namespace {

QString listenerPath() { return QStringLiteral(BRIMVALE_BINARY_DIR "/bin/port-listener"); }

// Real lsof and real signals; only the clock of the grace period is virtual.
struct LiveRig {
    LiveRig() : settings(defaults)
    {
        // The switch for other ports is off by default, so with this one off as well no port found
        // on the machine is announced.
        settings.setNotifiesFavoritePorts(false);
        PortMonitor::Environment environment;
        environment.scanner = std::make_shared<ModulePortManager::LsofScanner>(runner);
        environment.controller = std::make_shared<ModulePortManager::SystemProcessController>();
        environment.activityCenter = &poster;
        environment.describe = &PortMonitor::liveDescription;
        environment.openURL = [](const QUrl&) {};
        environment.now = [this] { return scheduler.now(); };
        environment.isUserAway = [] { return false; };
        environment.isLowPowerMode = [] { return false; };
        environment.scheduler = &scheduler;
        monitor = std::make_unique<PortMonitor>(settings, QStringLiteral("portManager"), std::move(environment));
        monitor->start();
    }

    // Returns false if the refresh has not finished within pumpUntil's limit of 20 seconds.
    bool scan()
    {
        bool done = false;
        monitor->refresh([&done] { done = true; });
        return pumpUntil([&done] { return done; });
    }
    // Runs the event loop (where the runner's answers arrive) until `condition` holds.
    static bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        QDeadlineTimer deadline(milliseconds);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        // The condition is asked once more, so one that came true just as the deadline passed
        // still counts.
        return condition();
    }
    // Steps virtual time in the watcher's own steps, letting the real process run between them.
    void advance(double seconds)
    {
        // Adding 0.1 repeatedly does not give exact sums. The small tolerance keeps rounding from
        // adding a step, so 2.5 seconds are 25 steps and not 26.
        for (double passed = 0; passed < seconds - 1e-9; passed += 0.1) {
            scheduler.advance(0.1);
            QCoreApplication::processEvents();
        }
    }
    bool lists(const QString& id) const
    {
        return std::any_of(monitor->entries().begin(), monitor->entries().end(),
                           [&id](const auto& entry) { return entry.id() == id; });
    }

    HubCore::InMemoryDefaults defaults;
    ModulePortManager::PortSettings settings;
    TestSupport::ManualScheduler scheduler;
    HubCore::ProcessRunner runner;
    TestSupport::FakeActivityPoster poster;
    // Declared last and so destroyed first, while the settings, scheduler, runner and poster it
    // works with still exist.
    std::unique_ptr<PortMonitor> monitor;
};

// Waits for the child to end without reaping it, at most `milliseconds`.
bool waitForExit(const PortTests::Child& child, int milliseconds = 10000)
{
    // A pidfd becomes readable when the process ends, even before it is reaped. The exit status
    // thus stays available for reap(), from which the tests read the signal.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid(), 0));
    // Without a pidfd there is nothing to wait on, so the answer is the child's state at this
    // moment.
    if (fd < 0)
        return !child.isRunning();
    pollfd poll{fd, POLLIN, 0};
    // poll returns 0 on a timeout, so false means that the child was still running when the time
    // was up.
    const bool ended = ::poll(&poll, 1, milliseconds) == 1;
    ::close(fd);
    return ended;
}

struct Listener {
    explicit Listener(bool ignoresTerm)
        : child(ignoresTerm ? QList<QByteArray>{QFile::encodeName(listenerPath()), "--ignore-term", "127.0.0.1"}
                            : QList<QByteArray>{QFile::encodeName(listenerPath()), "127.0.0.1"},
                {false, true})
    {
        // The id stays empty unless the child reports exactly one port, and the tests assert that
        // it is not empty. It has the form "pid:port", the same as the ids of the monitor's
        // entries.
        const QList<QByteArray> ready = child.readLine().split(' ');
        if (ready.size() == 2 && ready[0] == "ready")
            id = QStringLiteral("%1:%2").arg(child.pid()).arg(QString::fromLatin1(ready[1]));
    }
    PortTests::Child child;
    QString id;
};

} // namespace

TEST(PortStopEndToEnd, forcesAListenerThatIgnoresTerminationOnlyOnceConfirmed)
{
    ASSERT_FALSE(ModulePortManager::LsofScanner::installedExecutable().isEmpty())
        << "lsof is installed by scripts/packages.txt";
    LiveRig rig;
    Listener stubborn(true);
    // The second listener is a control: it would quit on SIGTERM, so its survival shows that the
    // signals reached only the chosen process.
    Listener willing(false);
    ASSERT_FALSE(stubborn.id.isEmpty());
    ASSERT_FALSE(willing.id.isEmpty());
    ASSERT_TRUE(rig.scan());
    ASSERT_TRUE(rig.lists(stubborn.id));
    ASSERT_TRUE(rig.lists(willing.id));

    rig.monitor->requestStop(stubborn.id);
    EXPECT_EQ(rig.monitor->stopState(stubborn.id), StopState::stopping);
    // The two steps bracket the grace period: after 2.5 virtual seconds the stop is still waiting,
    // after 3.5 it asks for confirmation. Nothing is forced in between.
    rig.advance(2.5);
    EXPECT_EQ(rig.monitor->stopState(stubborn.id), StopState::stopping);
    rig.advance(1.0);
    ASSERT_EQ(rig.monitor->stopState(stubborn.id), StopState::needsForce);
    EXPECT_TRUE(stubborn.child.isRunning());
    EXPECT_TRUE(willing.child.isRunning()) << "no other process is signalled";

    rig.monitor->confirmForceStop(stubborn.id);
    ASSERT_TRUE(waitForExit(stubborn.child));
    // The status names the signal that ended the child, which shows that SIGKILL did it and not
    // the ignored SIGTERM.
    EXPECT_EQ(WTERMSIG(stubborn.child.reap()), SIGKILL);
    EXPECT_FALSE(rig.monitor->stopState(stubborn.id));
    // No scan is requested here: the entry has to leave the list through the monitor's own work,
    // once virtual time moves and the event loop runs.
    rig.scheduler.advance(0.2);
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.lists(stubborn.id); }));
    EXPECT_TRUE(rig.lists(willing.id));
    EXPECT_TRUE(willing.child.isRunning());
}

TEST(PortStopEndToEnd, aListenerThatQuitsOnTerminationLeavesTheList)
{
    ASSERT_FALSE(ModulePortManager::LsofScanner::installedExecutable().isEmpty())
        << "lsof is installed by scripts/packages.txt";
    LiveRig rig;
    Listener willing(false);
    ASSERT_FALSE(willing.id.isEmpty());
    ASSERT_TRUE(rig.scan());
    ASSERT_TRUE(rig.lists(willing.id));

    rig.monitor->requestStop(willing.id);
    // The exit is awaited in real time first. Virtual time stands still meanwhile, so a single
    // step of 0.1 seconds is enough for the state to clear below.
    ASSERT_TRUE(waitForExit(willing.child));
    EXPECT_EQ(WTERMSIG(willing.child.reap()), SIGTERM);
    rig.advance(0.1);
    EXPECT_FALSE(rig.monitor->stopState(willing.id)) << "the watcher's next test notices the exit";
    ASSERT_TRUE(rig.pumpUntil([&] { return !rig.lists(willing.id); }));
}

TEST(PortStopEndToEnd, cancellingTheForcedStopSendsNothing)
{
    ASSERT_FALSE(ModulePortManager::LsofScanner::installedExecutable().isEmpty())
        << "lsof is installed by scripts/packages.txt";
    LiveRig rig;
    Listener stubborn(true);
    ASSERT_FALSE(stubborn.id.isEmpty());
    ASSERT_TRUE(rig.scan());
    rig.monitor->requestStop(stubborn.id);
    rig.advance(3.5);
    ASSERT_EQ(rig.monitor->stopState(stubborn.id), StopState::needsForce);
    rig.monitor->cancelForceStop(stubborn.id);
    EXPECT_FALSE(rig.monitor->stopState(stubborn.id));
    // Waits 300 real milliseconds, in which a signal sent by mistake would have ended the child.
    EXPECT_FALSE(waitForExit(stubborn.child, 300));
    // A new scan shows that the process is not only alive but still listening, and that it stays
    // listed after the cancelled stop.
    ASSERT_TRUE(rig.scan());
    EXPECT_TRUE(rig.lists(stubborn.id));
}
