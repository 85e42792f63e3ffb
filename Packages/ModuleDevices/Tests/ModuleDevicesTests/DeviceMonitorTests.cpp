/*
 * Drives DeviceMonitor through fakes on a virtual clock and checks when it reads, why, and what it
 * then lists and announces. A Script is a timed list of actions; run() gives each one a new
 * Harness, moves the clock to every step, acts, and compares the logged reads with the expected
 * ones. Answers arrive as queued calls, so the harness has to deliver them by hand before their
 * effect shows. The tests after the scripts work the Harness directly for cases that need finer
 * control: repeated answers, duplicate devices, a worker thread, and a monitor that is destroyed
 * or told of a cancelled read.
 */
#include "DeviceFixtures.h"

#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeDeviceReader.h>
#include <TestSupport/FakeDeviceWatcher.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

using namespace ModuleDevices;
using namespace ModuleDevices::Fixtures;
using Reason = DeviceMonitor::ReadReason;
using Reasons = DeviceMonitor::ReadReasons;
using TestSupport::FakeDeviceReader;

namespace {

// These constants are initialised from top to bottom, and the list below copies some of them, so
// it has to stay after them. Tests rely on their differences: away is not connected, bare is
// connected without any level, and full has one.
const BluetoothDevice buds = device("aa:01", "Buds", DeviceKind::airpods, BatteryLevels{80, 75, 60, {}});
const BluetoothDevice keys = device("aa:02", "Keys", DeviceKind::keyboard, mainLevel(60));
const BluetoothDevice away = device("aa:03", "Away", DeviceKind::mouse, {}, false);
const BluetoothDevice bare = device("aa:04", "Bare", DeviceKind::headphones);
const BluetoothDevice full = device("aa:05", "Full", DeviceKind::headphones, mainLevel(50));
// As the system lists them: the keyboard first, and one that is not connected.
const std::vector<BluetoothDevice> twoListed{keys, away, buds};

// The list is taken by value, so the shared constant passed in stays as it was.
std::vector<BluetoothDevice> plus(std::vector<BluetoothDevice> list, const BluetoothDevice& extra)
{
    list.push_back(extra);
    return list;
}

// Member order matters. The monitor is given the addresses of the fakes and is built on settings,
// which in turn is built on defaults; all of them are declared before it, so they are destroyed
// after it. The start of the clock is likewise taken from a scheduler that already exists.
struct Harness {
    struct Read {
        // Seconds since the harness was made, not the scheduler's own time.
        double at;
        Reasons reasons;
    };

    TestSupport::ManualScheduler scheduler;
    FakeDeviceReader reader;
    TestSupport::FakeDeviceWatcher watcher;
    TestSupport::FakeActivityPoster poster;
    HubCore::InMemoryDefaults defaults;
    DevicesSettings settings{defaults};
    std::unique_ptr<DeviceMonitor> monitor;
    double origin = scheduler.now();
    std::vector<Read> reads;
    std::vector<std::vector<DeviceEvent>> events;
    int devicesSignals = 0;

    Harness()
    {
        DeviceMonitor::Environment environment;
        environment.reader = &reader;
        environment.watcher = &watcher;
        environment.poster = &poster;
        environment.scheduler = &scheduler;
        monitor = std::make_unique<DeviceMonitor>(settings, environment);
        // The reasons are asked for while the read is starting, so the monitor has to have set
        // them before it calls the reader.
        reader.onRead = [this] { reads.push_back({time(), monitor->readReasons()}); };
        // The monitor is also the context object, so these connections end with it.
        QObject::connect(monitor.get(), &DeviceMonitor::eventsDetected, monitor.get(),
                         [this](const std::vector<DeviceEvent>& batch) { events.push_back(batch); });
        QObject::connect(monitor.get(), &DeviceMonitor::devicesChanged, monitor.get(), [this] { ++devicesSignals; });
    }

    double time() const { return scheduler.now() - origin; }

    // Answers reach the monitor as queued calls.
    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    // Moves virtual time to `t` (seconds since the harness was made), delivering every answer at
    // the instant its read started, before any later deadline.
    void runUntil(double t)
    {
        // Steps give times relative to the harness, while the scheduler counts from its own
        // origin.
        const double target = origin + t;
        for (;;) {
            // Delivery comes before the next deadline is looked up, because an applied answer can
            // schedule one. After a start at 0, the refresh at 300 exists only once the answer has
            // been taken.
            deliver();
            const double next = scheduler.nextDelay();
            // A negative delay means that nothing is scheduled. The small tolerance lets a
            // deadline that equals the target, but for rounding, still fire within this call.
            if (next < 0 || scheduler.now() + next > target + 1e-9)
                break;
            // The clock jumps exactly to the next deadline, so a read started there is logged with
            // its true time.
            scheduler.advance(next);
        }
        // Covers the rest of the way when no deadline is left. The tolerance can carry the clock a
        // hair past the target, and max keeps that from becoming a negative step.
        scheduler.advance(std::max(0.0, target - scheduler.now()));
        deliver();
    }

    QStringList listed() const { return names(monitor->devices()); }
};

using Action = std::function<void(Harness&)>;

Action start()
{
    return [](Harness& h) { h.monitor->start(); };
}
Action stop()
{
    return [](Harness& h) { h.monitor->stop(); };
}
Action send(DeviceWatchEvent event)
{
    return [event](Harness& h) { h.watcher.send(event); };
}
Action appear()
{
    return [](Harness& h) { h.monitor->panelDidAppear(); };
}
Action disappear()
{
    return [](Harness& h) { h.monitor->panelDidDisappear(); };
}
// The index names a read by the order in which reads started, which lets a script answer one that
// has been superseded. By default the choice is left to the fake.
Action answer(std::vector<BluetoothDevice> list, std::size_t index = FakeDeviceReader::npos)
{
    return [list, index](Harness& h) { h.reader.answer(list, index); };
}
// Every later read answers with this at once.
Action systemHas(std::vector<BluetoothDevice> list)
{
    return [list](Harness& h) { h.reader.automaticAnswer = DeviceReadResult(list); };
}
// A script that uses this also has to set failureLogs if a read meets the failure, since the
// monitor logs it as critical.
Action systemFails()
{
    return [](Harness& h) {
        h.reader.automaticAnswer = DeviceReadResult(
            std::unexpected(DeviceReadError{DeviceReadError::Kind::failed, QStringLiteral("bus gone")}));
    };
}

// Times have to rise or stay equal, because the clock cannot go back. Steps at the same time run
// in the order written, so systemHas stands before start where the first read needs its answer.
struct Step {
    double at;
    Action action;
};

// The expected reads are the complete list up to and including the time in until, so one read too
// many fails as surely as a missing one. The check runs after that comparison, on the final state.
struct Script {
    const char* name;
    std::vector<Step> steps;
    double until;
    std::vector<Harness::Read> expectedReads;
    std::function<void(Harness&)> check = [](Harness&) {};
    int failureLogs = 0;
};

std::string describe(const std::vector<Harness::Read>& reads)
{
    std::string text;
    for (const auto& read : reads) {
        text += std::to_string(read.at) + " {";
        for (Reason reason : read.reasons)
            text += std::to_string(int(reason)) + ",";
        text += "} ";
    }
    return text;
}

void run(const Script& script)
{
    SCOPED_TRACE(script.name);
    // Declared before the harness so that it is in place for the whole life of the monitor,
    // including its destruction.
    TestSupport::ExpectedMessages expected;
    if (script.failureLogs > 0)
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Reading Bluetooth devices failed: ")));
    Harness h;
    for (const Step& step : script.steps) {
        // Everything due up to this instant happens before the action, so an action meets the
        // state left by deadlines of the same time.
        h.runUntil(step.at);
        step.action(h);
    }
    h.runUntil(script.until);

    // The sizes are compared first, which keeps the index below inside both lists. Times are sums
    // of floating-point steps and so get a tolerance, while the reasons have to be equal.
    bool same = h.reads.size() == script.expectedReads.size();
    for (std::size_t i = 0; same && i < h.reads.size(); ++i)
        same = std::abs(h.reads[i].at - script.expectedReads[i].at) < 1e-6
               && h.reads[i].reasons == script.expectedReads[i].reasons;
    EXPECT_TRUE(same) << "reads: " << describe(h.reads) << "\nexpected: " << describe(script.expectedReads);
    script.check(h);
    if (script.failureLogs > 0) {
        // The count has to match exactly, so a failure logged twice is caught as well.
        EXPECT_EQ(expected.matched(), script.failureLogs);
    }
}

// The notices are 0.01 s apart, so from 10 the last comes at 10.99. Settling takes 1.5 s from the
// last one, which gives the read at 12.49 and its follow-up 3 s later at 15.49.
std::vector<Step> hundredChangesFrom(double start)
{
    // The parameter hides the action of the same name, hence the leading colons.
    std::vector<Step> steps{{0, systemHas(twoListed)}, {0, ::start()}};
    for (int i = 0; i < 100; ++i)
        steps.push_back({start + i * 0.01, send(DeviceWatchEvent::devicesChanged)});
    return steps;
}

} // namespace

// Each change restarts a 1.5 s wait: notices at 10, 11 and 12 give one read at 13.5. A follow-up
// comes 3 s after that read's answer, at 16.5, unless the read found a new device that already has
// levels, or failed. The refresh then counts 300 s from the last answer, to 316.5. With a page on
// screen it counts 30 s instead.
TEST(DeviceMonitor, TimedScripts)
{
    // A page that leaves restarts the countdown: of two pages, one going at 20 puts the next read
    // at 50, and the other going at 60 puts it at 360. Requests that fall due during a read wait
    // and merge: a change due at 2.5 and a wake due at 12 both run at 13, when the answer comes.
    // The page count outlives a stop, so a start at 20 is refreshed at 50.
    const std::vector<Script> scripts{
        Script{"start reads once, lists the connected in order, and refreshes every 300 s",
               {{0, systemHas(twoListed)}, {0, start()}},
               650,
               {{0, {Reason::start}}, {300, {Reason::refresh}}, {600, {Reason::refresh}}},
               [](Harness& h) {
                   // The device that is not connected is left out, and the earbuds outrank the
                   // keyboard although the system listed the keyboard first.
                   EXPECT_EQ(h.listed(), (QStringList{"Buds", "Keys"}));
                   EXPECT_TRUE(h.monitor->hasRead());
                   EXPECT_TRUE(h.events.empty()) << "the first list is silent";
                   EXPECT_TRUE(h.poster.posted.empty());
                   // Three reads gave the same list, and only the first changed anything.
                   EXPECT_EQ(h.devicesSignals, 1) << "an equal list tells nobody";
                   EXPECT_EQ(h.monitor->device(keys.id), keys);
                   EXPECT_EQ(h.monitor->device(away.id), std::nullopt);
               }},
        Script{"start without devices reads once and schedules nothing",
               {{0, systemHas({})}, {0, start()}},
               1000,
               {{0, {Reason::start}}},
               [](Harness& h) {
                   EXPECT_TRUE(h.monitor->hasRead());
                   EXPECT_TRUE(h.monitor->devices().empty());
                   // With an empty list and no page on screen there is no level to refresh, so no
                   // timer is left; a notice or a page has to cause the next read.
                   EXPECT_EQ(h.scheduler.pendingCount(), 0u);
               }},
        Script{
            "a burst of changes settles into one read, then one follow-up",
            {{0, systemHas(twoListed)},
             {0, start()},
             {10, send(DeviceWatchEvent::devicesChanged)},
             {11, send(DeviceWatchEvent::devicesChanged)},
             {12, send(DeviceWatchEvent::devicesChanged)}},
            320,
            {{0, {Reason::start}}, {13.5, {Reason::change}}, {16.5, {Reason::followUp}}, {316.5, {Reason::refresh}}}},
        Script{"a hundred change notices inside the settle window start exactly one read",
               hundredChangesFrom(10),
               20,
               {{0, {Reason::start}}, {12.49, {Reason::change}}, {15.49, {Reason::followUp}}}},
        Script{"a change read finding a device without levels follows up",
               {{0, systemHas(twoListed)},
                {0, start()},
                {10, systemHas(plus(twoListed, bare))},
                {10, send(DeviceWatchEvent::devicesChanged)}},
               320,
               {{0, {Reason::start}}, {11.5, {Reason::change}}, {14.5, {Reason::followUp}}, {314.5, {Reason::refresh}}},
               [](Harness& h) { ASSERT_EQ(h.events.size(), 1u); }},
        Script{"a change read finding a device with levels does not follow up",
               {{0, systemHas(twoListed)},
                {0, start()},
                {10, systemHas(plus(twoListed, full))},
                {10, send(DeviceWatchEvent::devicesChanged)}},
               320,
               {{0, {Reason::start}}, {11.5, {Reason::change}}, {311.5, {Reason::refresh}}},
               [](Harness& h) {
                   ASSERT_EQ(h.events.size(), 1u);
                   EXPECT_EQ(h.events[0], (std::vector<DeviceEvent>{DeviceConnected{full}}));
                   // Buds and Full differ in kind but share a rank, so their names decide.
                   EXPECT_EQ(h.listed(), (QStringList{"Buds", "Full", "Keys"}));
               }},
        Script{"a page reads at once, then every 30 s, and falls back to 300 s when it goes",
               {{0, systemHas(twoListed)}, {0, start()}, {5, appear()}, {70, disappear()}},
               380,
               {{0, {Reason::start}},
                {5, {Reason::panel}},
                {35, {Reason::refresh}},
                {65, {Reason::refresh}},
                {370, {Reason::refresh}}}},
        Script{"without devices a page keeps its rhythm and its leaving ends it",
               {{0, systemHas({})}, {0, start()}, {5, appear()}, {70, disappear()}},
               400,
               {{0, {Reason::start}}, {5, {Reason::panel}}, {35, {Reason::refresh}}, {65, {Reason::refresh}}}},
        Script{
            "two pages keep the 30 s rhythm until the second goes",
            {{0, systemHas(twoListed)}, {0, start()}, {5, appear()}, {6, appear()}, {20, disappear()}, {60, disappear()}},
            370,
            {{0, {Reason::start}}, {5, {Reason::panel}}, {50, {Reason::refresh}}, {360, {Reason::refresh}}}},
        Script{"a page opened during a read adds no read; its rhythm follows the read",
               {{0, start()}, {1, appear()}, {2, answer(twoListed)}},
               40,
               {{0, {Reason::start}}, {32, {Reason::refresh}}}},
        Script{"a change during a read runs right after it; a page request during a read is dropped",
               {{0, start()},
                {1, send(DeviceWatchEvent::devicesChanged)},
                {3, answer(twoListed)},
                {3.5, appear()},
                {4, answer(twoListed)}},
               8,
               {{0, {Reason::start}}, {3, {Reason::change}}, {7, {Reason::followUp}}}},
        Script{"reasons asked for during a read join into one read",
               {{0, start()},
                {1, send(DeviceWatchEvent::devicesChanged)},
                {2, send(DeviceWatchEvent::didWake)},
                {13, answer(twoListed)}},
               14,
               {{0, {Reason::start}}, {13, {Reason::change, Reason::wake}}}},
        Script{"a wake reads 10 s after the last wake; reconnections stay quiet 120 s beyond",
               {{0, systemHas(twoListed)},
                {0, start()},
                {100, send(DeviceWatchEvent::willSleep)},
                {101,
                 [](Harness& h) {
                     EXPECT_TRUE(h.monitor->isAsleep());
                     // Falling asleep notes the ids of the devices connected at that moment; their
                     // return after the wake is not to be announced.
                     EXPECT_EQ(h.monitor->quietReconnects(), (QSet<QString>{buds.id, keys.id}));
                 }},
                {200, send(DeviceWatchEvent::didWake)},
                {205, send(DeviceWatchEvent::didWake)},
                {214.9, [](Harness& h) { EXPECT_TRUE(h.monitor->isAsleep()); }},
                {215.1,
                 [](Harness& h) {
                     // The wake at 205 replaced the one at 200, so the grace of 10 s ends at 215
                     // rather than 210.
                     EXPECT_FALSE(h.monitor->isAsleep());
                     EXPECT_EQ(h.monitor->quietReconnects().size(), 2);
                 }},
                {334.9, [](Harness& h) { EXPECT_EQ(h.monitor->quietReconnects().size(), 2); }}},
               400,
               {{0, {Reason::start}}, {215, {Reason::wake}}},
               [](Harness& h) { EXPECT_TRUE(h.monitor->quietReconnects().isEmpty()); }},
        Script{"a sleep before the wake grace ends cancels the wake read",
               {{0, systemHas(twoListed)},
                {0, start()},
                {100, send(DeviceWatchEvent::didWake)},
                {105, send(DeviceWatchEvent::willSleep)}},
               250,
               {{0, {Reason::start}}},
               [](Harness& h) {
                   // The wake at 100 would have read at 110. The sleep at 105 came first, so the
                   // monitor stays asleep and keeps the ids quiet with no end in sight.
                   EXPECT_TRUE(h.monitor->isAsleep());
                   EXPECT_EQ(h.monitor->quietReconnects().size(), 2);
               }},
        Script{"a failed read keeps the list, logs once, skips the follow-up and retries on the rhythm",
               {{0, systemHas(twoListed)},
                {0, start()},
                {50, systemFails()},
                {50, send(DeviceWatchEvent::devicesChanged)},
                {52,
                 [](Harness& h) {
                     // The read at 51.5 failed, so no follow-up comes at 54.5. The system recovers
                     // at 100, but the monitor learns of it from the refresh at 351.5, which
                     // clears the failure.
                     EXPECT_TRUE(h.monitor->readFailed());
                     EXPECT_EQ(h.listed(), (QStringList{"Buds", "Keys"}));
                 }},
                {100, systemHas(twoListed)}},
               360,
               {{0, {Reason::start}}, {51.5, {Reason::change}}, {351.5, {Reason::refresh}}},
               [](Harness& h) { EXPECT_FALSE(h.monitor->readFailed()); },
               1},
        Script{"stop during a read drops its answer and posts nothing",
               {{0, start()}, {1, stop()}, {2, answer(plus(twoListed, full))}},
               400,
               {{0, {Reason::start}}},
               [](Harness& h) {
                   EXPECT_TRUE(h.monitor->devices().empty());
                   EXPECT_FALSE(h.monitor->hasRead());
                   EXPECT_TRUE(h.events.empty());
                   EXPECT_TRUE(h.poster.posted.empty());
                   EXPECT_EQ(h.poster.dismissedModules, (std::vector<QString>{"devices"}));
                   // Stopping cancels the token of the read in flight, and the answer that still
                   // arrives at 2 is ignored.
                   EXPECT_TRUE(h.reader.reads[0].cancel->isCancelled());
                   EXPECT_EQ(h.scheduler.pendingCount(), 0u);
               }},
        Script{"a stop and a start inside one read: only the new read counts",
               {{0, start()},
                {1, stop()},
                {2, start()},
                {3, answer({full}, 0)},
                {3.5,
                 [](Harness& h) {
                     // The answer so far belonged to the read from before the stop, so the second
                     // read is still awaited.
                     EXPECT_TRUE(h.monitor->devices().empty());
                     EXPECT_FALSE(h.monitor->hasRead());
                     EXPECT_TRUE(h.monitor->isReading());
                 }},
                {4, answer(twoListed, 1)}},
               10,
               {{0, {Reason::start}}, {2, {Reason::start}}},
               [](Harness& h) {
                   EXPECT_EQ(h.listed(), (QStringList{"Buds", "Keys"}));
                   EXPECT_TRUE(h.events.empty()) << "the first list after a start is silent";
               }},
        Script{"a page on screen keeps its count through a stop",
               {{0, systemHas(twoListed)}, {0, start()}, {5, appear()}, {10, stop()}, {20, start()}},
               60,
               {{0, {Reason::start}}, {5, {Reason::panel}}, {20, {Reason::start}}, {50, {Reason::refresh}}}},
        Script{"a second start and a second stop do nothing",
               {{0, systemHas(twoListed)},
                {0, start()},
                {1, start()},
                {2, stop()},
                {3, stop()},
                {4, send(DeviceWatchEvent::devicesChanged)}},
               400,
               {{0, {Reason::start}}},
               [](Harness& h) {
                   // The second calls reach neither the watcher nor the poster, and the change
                   // sent after the stop causes no read.
                   EXPECT_EQ(h.watcher.starts, 1);
                   EXPECT_EQ(h.watcher.stops, 1);
                   EXPECT_EQ(h.poster.dismissedModules.size(), 1u);
                   EXPECT_FALSE(h.monitor->isRunning());
               }},
    };
    for (const Script& script : scripts)
        run(script);
}

// No automatic answer is set, so each read stays in flight until the test answers it by index.
TEST(DeviceMonitor, OnlyTheFirstAnswerOfTheReadInFlightCounts)
{
    Harness h;
    h.monitor->start();
    h.watcher.send(DeviceWatchEvent::devicesChanged);
    // The notice at 0 settles at 1.5, which is before this time.
    h.runUntil(2); // the change now waits for the start read
    h.reader.answer({keys}, 0);
    // The clock already stands at 2, so this call only delivers the queued answer and what follows
    // from it.
    h.runUntil(2);
    // An assertion that ends the test, because the lines below answer the read with index 1.
    ASSERT_EQ(h.reader.readCount(), 2u) << "the change read began at once";

    // The start read answers again, late: the change read is still the one in flight.
    h.reader.answer({keys, full}, 0);
    h.runUntil(2);
    EXPECT_EQ(h.listed(), (QStringList{"Keys"}));
    EXPECT_TRUE(h.monitor->isReading());
    EXPECT_TRUE(h.events.empty());

    // Both answers are queued before either is delivered. The first ends the read, so the second
    // one with the earbuds finds nothing to answer.
    h.reader.answer({keys}, 1);
    h.reader.answer({keys, buds}, 1);
    h.runUntil(3);
    EXPECT_EQ(h.listed(), (QStringList{"Keys"}));
    EXPECT_TRUE(h.events.empty());
}

// Devices are matched by id and the first entry wins, in the list as well as in the event.
TEST(DeviceMonitor, ADeviceListedTwiceShowsOnceAndIsAnnouncedOnce)
{
    Harness h;
    auto first = keys;
    first.name = QStringLiteral("First");
    auto second = keys;
    second.name = QStringLiteral("Second");
    h.reader.automaticAnswer = DeviceReadResult(std::vector<BluetoothDevice>{first, buds, second, buds});
    h.monitor->start();
    h.runUntil(0);
    EXPECT_EQ(h.listed(), (QStringList{"Buds", "First"}));

    auto again = full;
    again.name = QStringLiteral("Full again");
    h.reader.automaticAnswer = DeviceReadResult(std::vector<BluetoothDevice>{first, full, buds, again, full});
    h.watcher.send(DeviceWatchEvent::devicesChanged);
    // The notice came at 0, so its read at 1.5 falls inside this span.
    h.runUntil(2);
    EXPECT_EQ(h.listed(), (QStringList{"Buds", "Full", "First"}));
    ASSERT_EQ(h.events.size(), 1u);
    // The entry named "Full again" has the same id and came later, so it leaves no trace in the
    // event.
    EXPECT_EQ(h.events[0], (std::vector<DeviceEvent>{DeviceConnected{full}}));
}

TEST(DeviceMonitor, AnAnswerFromAWorkerThreadIsAppliedOnTheMainThread)
{
    Harness h;
    QThread* appliedOn = nullptr;
    QObject::connect(h.monitor.get(), &DeviceMonitor::devicesChanged, h.monitor.get(),
                     [&appliedOn] { appliedOn = QThread::currentThread(); });
    h.monitor->start();
    // The worker only hands in the answer. The monitor's state is read again after the join, so
    // the two threads do not touch it at the same time.
    std::thread worker([&h] {
        EXPECT_FALSE(h.reader.reads[0].cancel->isCancelled());
        h.reader.answer(twoListed);
    });
    worker.join();
    EXPECT_TRUE(h.monitor->devices().empty()) << "nothing changes before the main thread takes it";
    // Takes the queued answer on this thread without moving the clock.
    h.runUntil(0);
    EXPECT_EQ(h.listed(), (QStringList{"Buds", "Keys"}));
    EXPECT_EQ(appliedOn, QCoreApplication::instance()->thread());
}

TEST(DeviceMonitor, AnAnswerAfterTheMonitorIsGoneIsDropped)
{
    Harness h;
    h.monitor->start();
    // A copy of the pending read keeps its callback and its cancel token at hand after the monitor
    // is gone.
    auto pending = h.reader.reads[0];
    h.monitor.reset();
    EXPECT_TRUE(pending.cancel->isCancelled());
    EXPECT_FALSE(h.watcher.isWatching());
    // The callback has to cope with a monitor that no longer exists. Delivering afterwards shows
    // that nothing queued still reaches for it.
    pending.done(DeviceReadResult(twoListed));
    Harness::deliver();
    EXPECT_EQ(h.scheduler.pendingCount(), 0u);
}

// A cancelled answer still ends the read, so hasRead turns true and isReading false, but it does
// not count as a failure.
TEST(DeviceMonitor, ACancelledReadIsNoFailure)
{
    Harness h;
    h.monitor->start();
    h.reader.answer(DeviceReadResult(std::unexpected(DeviceReadError{DeviceReadError::Kind::cancelled, {}})));
    h.runUntil(0);
    EXPECT_TRUE(h.monitor->hasRead());
    EXPECT_FALSE(h.monitor->readFailed());
    EXPECT_FALSE(h.monitor->isReading());
}
