/*
 * Lets a port monitor run in virtual time, with no real scan, signal or process behind it. A
 * PortWorld holds the fakes and hands out an environment whose closures point back into it; a
 * MonitorRig adds settings and a monitor built over that environment. A test starts the rig, moves
 * the scheduler forward to bring on a scan, answers that scan by hand, then reads what was posted,
 * opened or signalled.
 */
#pragma once

#include <ModulePortManager/Models/PortEntry.h>
#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Processes/ProcessStopper.h>
#include <ModulePortManager/PortManagerModule.h>
#include <ModulePortManager/Scanning/PortScanning.h>

#include <HubCore/Presence/UserPresence.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QHash>
#include <QPointer>

#include <deque>
#include <memory>
#include <vector>

namespace PortTests {

using namespace ModulePortManager;

// Answers scans only when the test says so, oldest first.
class FakePortScanner final : public PortScanning {
public:
    // The handler is kept and not called here, so a caller gets its answer only through `answer`.
    // The returned run is default-built, as no process stands behind it.
    HubCore::ProcessRun scan(QObject* context, Handler done) override
    {
        ++calls;
        pending.push_back({QPointer<QObject>(context), std::move(done)});
        return {};
    }
    // Answers the oldest (or, with `newest`, the newest) scan waiting.
    void answer(PortScanResult result, bool newest = false)
    {
        if (pending.empty())
            return;
        // Taken out of the queue before its handler runs, since a handler may ask for another scan
        // and so add to `pending`.
        Pending scan = newest ? pending.back() : pending.front();
        if (newest)
            pending.pop_back();
        else
            pending.pop_front();
        // The QPointer turns null once the context is destroyed; the scan is then dropped, as its
        // handler may refer to that object.
        if (scan.context)
            scan.done(std::move(result));
    }
    void answerAll(const std::vector<ListeningPort>& ports)
    {
        // The queue is looked at again after each answer, so a scan that a handler asks for at
        // once gets the same ports.
        while (!pending.empty())
            answer(ports);
    }

    int calls = 0;
    struct Pending {
        QPointer<QObject> context;
        Handler done;
    };
    std::deque<Pending> pending;
};

// Processes by pid: alive until told otherwise; records every signal.
class FakeProcessController final : public ProcessControlling {
public:
    // Only the pid decides, not the rest of the identity. A pid never entered in `alive` counts as
    // dead.
    bool isAlive(const ProcessIdentity& identity) const override { return alive.value(identity.pid, false); }
    bool terminate(const ProcessIdentity& identity) override
    {
        // A refused signal is not recorded. Refused with the pid alive and refused because the pid
        // is gone both give false; `isAlive` tells them apart.
        if (!isAlive(identity) || !deliversTerm)
            return false;
        sent.push_back({identity.pid, 15});
        if (exitsOnTerm)
            alive[identity.pid] = false;
        return true;
    }
    bool forceKill(const ProcessIdentity& identity) override
    {
        if (!isAlive(identity) || !deliversKill)
            return false;
        sent.push_back({identity.pid, 9});
        alive[identity.pid] = false;
        return true;
    }

    struct Signal {
        std::int32_t pid;
        int number;
        friend bool operator==(const Signal&, const Signal&) = default;
    };
    QHash<std::int32_t, bool> alive;
    bool deliversTerm = true;
    bool deliversKill = true;
    bool exitsOnTerm = false;
    std::vector<Signal> sent;
};

inline ListeningPort listening(std::int64_t port, std::int32_t pid, QString command = QStringLiteral("node"),
                               QStringList addresses = {QStringLiteral("*")}, std::uint32_t uid = 1000)
{
    return ListeningPort{port, std::move(addresses), pid, std::move(command), uid};
}

// Describes ports without reading the system: pids in `protectedPIDs` are protected, those in
// `unidentified` have no identity.
struct FakeDescriber {
    QList<std::int32_t> protectedPIDs;
    QList<std::int32_t> unidentified;
    QHash<std::int32_t, QString> appNames;
    int calls = 0;

    PortEntry operator()(const ListeningPort& port)
    {
        ++calls;
        PortEntry entry;
        entry.port = port;
        // The two values beside the pid are fixed, so describing a pid twice gives the same
        // identity.
        if (!unidentified.contains(port.pid))
            entry.identity = ProcessIdentity{port.pid, 100, 0};
        entry.isProtected = protectedPIDs.contains(port.pid);
        if (appNames.contains(port.pid))
            entry.appName = appNames.value(port.pid);
        return entry;
    }
};

// Answers what the test sets; none (every turn scans) until it sets something.
class FakeListeningProbe final : public ModulePortManager::ListeningSocketProbing {
public:
    std::optional<QList<int>> listeningPorts() override
    {
        ++calls;
        return ports;
    }
    std::optional<QList<int>> ports;
    int calls = 0;
};

// The fakes a monitor is built over, in virtual time.
struct PortWorld {
    // The closures capture `this`, and the poster and scheduler are passed as plain pointers, so
    // this world must stay in place and outlive whatever is built from the result.
    PortMonitor::Environment environment(HubCore::UserPresence* presence = nullptr)
    {
        PortMonitor::Environment environment;
        environment.scanner = scanner;
        environment.probe = probe;
        environment.controller = controller;
        environment.activityCenter = &poster;
        // Calls the member and not a copy, so pids protected after the monitor is built still
        // count and `calls` adds up.
        environment.describe = [this](const ListeningPort& port) { return describer(port); };
        environment.openURL = [this](const QUrl& url) { opened.push_back(url); };
        environment.now = [this] { return scheduler.now(); };
        environment.isUserAway = [this] { return away; };
        environment.isLowPowerMode = [this] { return lowPower; };
        environment.scheduler = &scheduler;
        environment.presence = presence;
        // A given presence replaces the `away` and `lowPower` fields, which then have no effect.
        if (presence) {
            environment.isUserAway = [presence] { return presence->isAway(); };
            environment.isLowPowerMode = [presence] { return presence->isLowPowerMode(); };
        }
        return environment;
    }
    // The whole module over these fakes, its replies going to `replies`.
    PortManagerModule::Environment moduleEnvironment(HubCore::UserDefaults& defaults,
                                                     NotchKit::ActivityPosting& replies)
    {
        // The monitor inside still posts to `poster`; only the module's own activity centre is
        // `replies`.
        return {.defaults = &defaults, .activityCenter = &replies, .monitor = environment(), .openIslandForAnswer = {}};
    }

    TestSupport::ManualScheduler scheduler;
    std::shared_ptr<FakePortScanner> scanner = std::make_shared<FakePortScanner>();
    std::shared_ptr<FakeListeningProbe> probe = std::make_shared<FakeListeningProbe>();
    std::shared_ptr<FakeProcessController> controller = std::make_shared<FakeProcessController>();
    TestSupport::FakeActivityPoster poster;
    FakeDescriber describer;
    std::vector<QUrl> opened;
    bool away = false;
    bool lowPower = false;
};

// A monitor over fakes, in virtual time.
struct MonitorRig : PortWorld {
    explicit MonitorRig(HubCore::UserDefaults& defaults, HubCore::UserPresence* presence = nullptr)
        : settings(defaults)
        , monitor(std::make_unique<PortMonitor>(settings, QStringLiteral("portManager"), environment(presence)))
    {
    }

    // Starts the monitor with one baseline scan of `ports` answered.
    void startWith(const std::vector<ListeningPort>& ports)
    {
        // With both switches off and no page open, starting asks for no scan; the queue is then
        // empty and `ports` goes unused.
        monitor->start();
        scanner->answerAll(ports);
    }

    // Declared before `monitor`, which is built from it. Members are destroyed in reverse and
    // before the base class, so the monitor goes first, while settings and fakes still exist.
    PortSettings settings;
    std::unique_ptr<PortMonitor> monitor;
};

} // namespace PortTests
