/*
 * Tests the way from a scan's answer to what the user sees: which ports count as new, what is
 * posted, when the loop runs and how a process is stopped step by step. The detector cases pass in
 * their own times; the monitor cases use a MonitorRig, whose scans stay open until the test gives
 * the ports. `scanner->calls` therefore rises as soon as a scan is asked for, while entries and
 * posts follow only once it is answered. A test must advance the scheduler first and answer
 * afterwards, since answering an empty queue does nothing.
 */
#include "PortFakes.h"

#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/NewPortDetector.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Views/NewPortPeekView.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/StatusDot.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/UserPresence.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakePresenceSource.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace PortTests;
using ModulePortManager::NewPortDetector;
using ModulePortManager::PortMonitor;
using ModulePortManager::StopState;

namespace {

// Keeps the order of the entries, so a comparison with a list of ports checks the order as well.
std::vector<std::int64_t> portsOf(const std::vector<PortEntry>& entries)
{
    std::vector<std::int64_t> ports;
    for (const PortEntry& entry : entries)
        ports.push_back(entry.port.port);
    return ports;
}

} // namespace

TEST(NewPortDetector, reportsPortsAwayLongerThanThirtySeconds)
{
    struct Row {
        const char* name;
        double awayFor;
        bool isNew;
    };
    // The port is last seen at 0 and missing at 1, so `awayFor` is both the time of the third scan
    // and the seconds since the last sighting. The limit itself does not count as new: 30 gives
    // nothing, 40 gives one port.
    const Row rows[] = {
        {"back after 20 s", 20, false},
        {"back after exactly 30 s", 30, false},
        {"back after 40 s", 40, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NewPortDetector detector;
        EXPECT_TRUE(detector.update({listening(3000, 10)}, 0).empty()) << "the baseline announces nothing";
        detector.update({}, 1);
        // The pid changes from 10 to 11, yet a quick return stays unreported: the port number
        // decides, not the process behind it.
        const auto fresh = detector.update({listening(3000, 11)}, row.awayFor);
        EXPECT_EQ(fresh.size(), row.isNew ? 1u : 0u);
    }
}

TEST(NewPortDetector, reportsANewPortNumberOncePerScan)
{
    NewPortDetector detector;
    // An empty first scan is a baseline too, so whatever the next one lists is new.
    detector.update({}, 0);
    // Two processes share 8080. Only the first listed, pid 20, is reported, so 9000 moves up to
    // index 1 of the result.
    const auto fresh = detector.update({listening(8080, 20), listening(8080, 21), listening(9000, 22)}, 1);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].pid, 20);
    EXPECT_EQ(fresh[1].port, 9000);
    EXPECT_TRUE(detector.update({listening(8080, 20), listening(9000, 22)}, 2).empty());
}

TEST(PortMonitor, announcesAPortThatStartsAfterTheBaselineOnce)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    // Port 9999 is not a favourite, so it is this switch that lets it be announced.
    rig.settings.setNotifiesOtherPorts(true);
    rig.startWith({listening(3000, 10)});
    EXPECT_EQ(portsOf(rig.monitor->entries()), std::vector<std::int64_t>{3000});
    EXPECT_TRUE(rig.poster.posted.empty()) << "ports already listening are no news";

    rig.scheduler.advance(3);
    // Checked before answering, because `answerAll` would pass silently over an empty queue and
    // the later checks would fail for a less clear reason.
    ASSERT_EQ(rig.scanner->calls, 2);
    rig.scanner->answerAll({listening(3000, 10), listening(9999, 20, QStringLiteral("python3"))});
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    const NotchKit::NotchActivity& peek = rig.poster.posted[0];
    EXPECT_EQ(peek.title(), QStringLiteral("localhost:9999"));
    EXPECT_EQ(peek.message(), QStringLiteral("python3 started"));
    EXPECT_EQ(peek.moduleID(), QStringLiteral("portManager"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
    EXPECT_EQ(peek.duration(), 3.0);
    EXPECT_EQ(peek.status(), HubDesign::HubStatus::ok);
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.isFeedback());
    EXPECT_FALSE(peek.hasAction()) << "only a favourite opens the browser";

    // Made without a parent, so the widget belongs to the test and the unique_ptr must delete it.
    std::unique_ptr<QWidget> content(peek.makeContent(nullptr));
    auto* view = qobject_cast<ModulePortManager::NewPortPeekView*>(content.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->dot()->status(), HubDesign::HubStatus::ok);
    EXPECT_FALSE(view->dot()->breathing());
    EXPECT_EQ(view->dot()->sizeHint(), QSize(10, 10));
    EXPECT_EQ(view->title()->text(), QStringLiteral("localhost:9999"));
    EXPECT_EQ(view->command()->text(), QStringLiteral("python3"));
    EXPECT_EQ(view->label()->text(), QStringLiteral("started"));

    rig.scheduler.advance(3);
    rig.scanner->answerAll({listening(3000, 10), listening(9999, 20, QStringLiteral("python3"))});
    EXPECT_EQ(rig.poster.posted.size(), 1u) << "a port still listening is announced once";

    // Another account's listener, which only the kernel's table names, is named by its owner.
    rig.scheduler.advance(3);
    // The new listener has pid 0 and an empty command, so the message puts `nobody` in the place
    // where `python3` stood for port 9999.
    rig.scanner->answerAll({listening(3000, 10), listening(9999, 20, QStringLiteral("python3")),
                            ListeningPort{9002, {QStringLiteral("*")}, 0, {}, 65534, QStringLiteral("nobody")}});
    ASSERT_EQ(rig.poster.posted.size(), 2u);
    EXPECT_EQ(rig.poster.posted[1].message(), QStringLiteral("nobody started"));
}

TEST(PortMonitor, aFavouritesPeekOpensItsAddressAndFollowsItsOwnSwitch)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.settings.setNotifiesOtherPorts(true);
    // The baseline is empty, which makes 8080 new in the next scan.
    rig.startWith({});
    rig.scheduler.advance(3);
    // The server listens on `::1` alone, yet the title and the opened address both say localhost
    // and do not use the literal address.
    rig.scanner->answerAll({listening(8080, 30, QStringLiteral("vite"), {QStringLiteral("::1")})});
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    EXPECT_EQ(rig.poster.posted[0].title(), QStringLiteral("localhost:8080"));
    ASSERT_TRUE(rig.poster.posted[0].hasAction());
    // The action ends in the environment's `openURL`, which only appends to `opened`; no browser
    // starts.
    rig.poster.posted[0].runAction();
    EXPECT_EQ(rig.opened, std::vector<QUrl>{QUrl(QStringLiteral("http://localhost:8080"))});

    // With its own switch off a favourite stays quiet, although the other switch is on.
    rig.settings.setNotifiesFavoritePorts(false);
    rig.scheduler.advance(3);
    // Three ports, one new post: 8080 has been announced already, 3000 is a favourite and now
    // silenced, and 9001 falls under the other switch, which is still on.
    rig.scanner->answerAll({listening(8080, 30), listening(3000, 31), listening(9001, 32)});
    ASSERT_EQ(rig.poster.posted.size(), 2u);
    EXPECT_EQ(rig.poster.posted[1].title(), QStringLiteral("localhost:9001"));
}

TEST(PortMonitor, showsMarkupAndLineBreaksOfACommandAsOnePlainLine)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.settings.setNotifiesOtherPorts(true);
    rig.startWith({});
    rig.scheduler.advance(3);
    // A command is text from another program and must not be taken as markup. The tags stay
    // visible as characters, while the line break and the tab each become one space, in the posted
    // message and in the view alike.
    rig.scanner->answerAll({listening(9100, 40, QStringLiteral("<b>evil</b>\nrm\t-rf"))});
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    EXPECT_EQ(rig.poster.posted[0].message(), QStringLiteral("<b>evil</b> rm -rf started"));
    std::unique_ptr<QWidget> content(rig.poster.posted[0].makeContent(nullptr));
    auto* view = qobject_cast<ModulePortManager::NewPortPeekView*>(content.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->command()->text(), QStringLiteral("<b>evil</b> rm -rf"));
}

TEST(PortMonitor, scansOnlyWhileAPageShowsOrASwitchIsOn)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    // Announcing favourites is on by default and would keep the loop running, so it has to be
    // turned off to leave nobody in need of the list.
    rig.settings.setNotifiesFavoritePorts(false);
    rig.monitor->start();
    rig.scheduler.advance(60);
    EXPECT_EQ(rig.scanner->calls, 0) << "nobody needs the list";

    rig.monitor->viewDidAppear();
    EXPECT_EQ(rig.scanner->calls, 1) << "a page appearing scans at once";
    rig.scanner->answerAll({listening(9999, 50)});
    EXPECT_TRUE(rig.poster.posted.empty());
    rig.scheduler.advance(3);
    EXPECT_EQ(rig.scanner->calls, 2);
    // 9998 comes up after the page's first scan and would be news if a switch were on. It must
    // reach the entries without being posted.
    rig.scanner->answerAll({listening(9999, 50), listening(9998, 51)});
    EXPECT_EQ(rig.monitor->entries().size(), 2u) << "listed, though announcing is off";
    EXPECT_TRUE(rig.poster.posted.empty());

    // The second call has no page to match it. If the count fell to -1, the next page to appear
    // would bring it only to 0, and that page would get no scans.
    rig.monitor->viewDidDisappear();
    rig.monitor->viewDidDisappear();
    EXPECT_EQ(rig.monitor->visibleViewCount(), 0);
    rig.scheduler.advance(60);
    EXPECT_EQ(rig.scanner->calls, 2);

    rig.monitor->viewDidAppear();
    EXPECT_EQ(rig.monitor->visibleViewCount(), 1) << "never counted below zero";
}

TEST(PortMonitor, lowPowerAndAwayRestartTheLoopWithAFreshBaseline)
{
    HubCore::InMemoryDefaults defaults;
    auto source = std::make_unique<TestSupport::FakePresenceSource>();
    // Kept as a plain pointer because ownership moves into `presence` below; it is valid as long
    // as `presence` lives.
    TestSupport::FakePresenceSource* presenceSource = source.get();
    std::vector<std::unique_ptr<HubCore::PresenceSource>> sources;
    sources.push_back(std::move(source));
    HubCore::UserPresence presence(std::move(sources));
    // Built after `presence`, so it is destroyed before it; the monitor's environment holds a
    // pointer to that object.
    MonitorRig rig(defaults, &presence);
    rig.settings.setNotifiesOtherPorts(true);
    rig.startWith({listening(3000, 10)});
    EXPECT_EQ(rig.monitor->loopInterval(), 3.0);

    presenceSource->send(HubCore::PresenceFlag::lowPowerMode, true);
    EXPECT_EQ(rig.monitor->loopInterval(), 10.0);
    ASSERT_EQ(rig.scanner->calls, 2) << "the new loop scans at once";
    // Port 9000 was not in the first loop's scan. Had the restarted loop kept the old baseline, it
    // would be announced here.
    rig.scanner->answerAll({listening(3000, 10), listening(9000, 11)});
    EXPECT_TRUE(rig.poster.posted.empty()) << "the new loop's first scan is a baseline";
    // 9.9 s falls just short of the 10 s interval, and the 0.1 s that follows reaches it. At the
    // former 3 s there would have been three scans by now.
    rig.scheduler.advance(9.9);
    EXPECT_EQ(rig.scanner->calls, 2);
    rig.scheduler.advance(0.1);
    EXPECT_EQ(rig.scanner->calls, 3);
    rig.scanner->answerAll({listening(3000, 10), listening(9000, 11)});

    // A locked session counts as away and ends the loop; at 10 s a turn, the 120 s below would
    // otherwise hold twelve scans.
    presenceSource->send(HubCore::PresenceFlag::locked, true);
    EXPECT_FALSE(rig.monitor->isLooping());
    rig.scheduler.advance(120);
    EXPECT_EQ(rig.scanner->calls, 3) << "nothing is scanned while the user is away";

    presenceSource->send(HubCore::PresenceFlag::locked, false);
    // Coming back scans at once and does not wait out an interval, although low power mode is
    // still on.
    EXPECT_EQ(rig.scanner->calls, 4);
    rig.scanner->answerAll({listening(3000, 10), listening(9000, 11), listening(9500, 12)});
    EXPECT_TRUE(rig.poster.posted.empty()) << "ports that came up while the user was away are not announced";
}

TEST(PortMonitor, leavesEntriesUntouchedWhenAScanChangesNothing)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    // The fake holds a pid for dead until it is entered here, and the last check of this test is
    // about live processes.
    rig.controller->alive = {{10, true}, {11, true}};
    rig.startWith({listening(3000, 10), listening(5173, 11)});
    ASSERT_EQ(rig.describer.calls, 2);
    QSignalSpy changed(rig.monitor.get(), &PortMonitor::changed);
    rig.scheduler.advance(3);
    // The same ports in another order: the order in which a scan lists them is not a change.
    rig.scanner->answerAll({listening(5173, 11), listening(3000, 10)});
    EXPECT_EQ(changed.count(), 0);
    rig.scheduler.advance(3);
    rig.scanner->answerAll({listening(3000, 10, QStringLiteral("node"), {QStringLiteral("127.0.0.1")})});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rig.monitor->entries()[0].port.addresses, QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_EQ(rig.describer.calls, 2) << "a live process is not described again";
}

TEST(PortMonitor, keepsEntriesAndFlagsAFailedScanUntilAGoodOne)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.startWith({listening(3000, 10)});
    {
        TestSupport::ExpectedMessages expected;
        // Matched from start to end, so this also proves that the error's own text stays out of
        // the log: `<private>` stands where `lsof: no kernel` would be.
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Port scan failed: <private>$")));
        rig.scheduler.advance(3);
        rig.scanner->answer(std::unexpected(PortScanError::failed(QStringLiteral("lsof: no kernel"))));
    }
    // The failure only raises a flag. The monitor still counts as having scanned and keeps the
    // last good list, so a passing error does not empty it.
    EXPECT_TRUE(rig.monitor->scanFailed());
    EXPECT_TRUE(rig.monitor->hasScanned());
    EXPECT_EQ(portsOf(rig.monitor->entries()), std::vector<std::int64_t>{3000});

    {
        TestSupport::ExpectedMessages expected;
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Port scan failed:")));
        rig.scheduler.advance(3);
        ASSERT_EQ(rig.scanner->calls, 3) << "the loop goes on after a failure";
        // A timeout is another kind of error than the one above, and the loop must outlast it in
        // the same way.
        rig.scanner->answer(std::unexpected(HubCore::ProcessRunnerError::timedOut()));
    }
    rig.scheduler.advance(3);
    // An empty list is a good answer and not a failure: it clears the flag and removes the
    // entries.
    rig.scanner->answerAll({});
    EXPECT_FALSE(rig.monitor->scanFailed());
    EXPECT_TRUE(rig.monitor->entries().empty());
}

TEST(PortMonitor, dropsAResultOlderThanTheOneApplied)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.startWith({listening(3000, 10)});
    bool olderDone = false;
    bool newerDone = false;
    // Neither call waits for the other, so two scans are open at once, the older one at the front
    // of the queue.
    rig.monitor->refresh([&] { olderDone = true; });
    rig.monitor->refresh([&] { newerDone = true; });
    // The newer scan saw the process gone; the older one, begun before, still lists it.
    rig.scanner->answer({}, true);
    EXPECT_TRUE(newerDone);
    // The late answer is a success that lists 3000. Applied by order of arrival, it would bring
    // back a process already known to be gone.
    rig.scanner->answer({{listening(3000, 10)}});
    EXPECT_TRUE(olderDone) << "a stale result still ends its caller's wait";
    EXPECT_TRUE(rig.monitor->entries().empty());
}

TEST(PortMonitor, ignoresScansThatAnswerAfterStopOrAfterTheirLoopWasCancelled)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.startWith({listening(3000, 10)});
    rig.scheduler.advance(3);
    ASSERT_EQ(rig.scanner->pending.size(), 1u);
    bool refreshed = false;
    // Adds a second open scan beside the loop's, so stopping has to deal with both kinds. It is
    // the third call in all, after the baseline and the loop's turn.
    rig.monitor->refresh([&] { refreshed = true; });
    rig.monitor->stop();
    EXPECT_TRUE(rig.monitor->entries().empty());
    EXPECT_EQ(rig.poster.dismissedModules, std::vector<QString>{QStringLiteral("portManager")});
    rig.scanner->answerAll({listening(3000, 10), listening(4000, 11)});
    // The caller's callback still runs although the result is thrown away; without it, whoever
    // waits for the refresh would wait for good.
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(rig.monitor->entries().empty());
    EXPECT_FALSE(rig.monitor->hasScanned());
    rig.scheduler.advance(60);
    EXPECT_EQ(rig.scanner->calls, 3) << "the cancelled loop does not carry on";

    // Turning the switches off while the loop's scan is out cancels it: its answer counts for nothing.
    rig.monitor->start();
    rig.scanner->answerAll({listening(3000, 10)});
    rig.scheduler.advance(3);
    rig.settings.setNotifiesFavoritePorts(false);
    EXPECT_FALSE(rig.monitor->isLooping());
    rig.scanner->answerAll({});
    // The cancelled scan was answered with no ports. Had it been applied, 3000 would be gone from
    // the list.
    EXPECT_EQ(portsOf(rig.monitor->entries()), std::vector<std::int64_t>{3000});
}

TEST(PortMonitor, stopsAProcessAsItsStateTableSays)
{
    // One row is one path through the stop states, run on a fresh rig. `sent` lists the signals
    // delivered, in order, so a refused one does not appear in it.
    struct Row {
        const char* name;
        // Set up, then act; the expected state and sent after.
        std::function<void(MonitorRig&)> act;
        std::optional<StopState> state;
        std::vector<FakeProcessController::Signal> sent;
        // Scans beyond the one the setup asks for. One is expected where the process turns out to
        // be gone, since the list must then be read again.
        int extraScans;
    };
    // An entry's id is made of pid and port, here process 10 on port 3000.
    const QString id = QStringLiteral("10:3000");
    const Row rows[] = {
        {"term delivered", [&](MonitorRig& r) { r.monitor->requestStop(id); }, StopState::stopping, {{10, 15}}, 0},
        {"term refused, alive",
         [&](MonitorRig& r) {
             // The signal is refused while the process lives on, which is a failure. The next row
             // refuses it because the process is gone, which leaves no state and brings a new
             // scan.
             r.controller->deliversTerm = false;
             r.monitor->requestStop(id);
         },
         StopState::failed,
         {},
         0},
        {"already gone",
         [&](MonitorRig& r) {
             r.controller->alive[10] = false;
             r.monitor->requestStop(id);
         },
         std::nullopt,
         {},
         1},
        {"exits within the grace",
         [&](MonitorRig& r) {
             // The process dies on the signal, and 0.1 s is enough for the monitor to notice: it
             // looks again during the grace and does not wait for its end.
             r.controller->exitsOnTerm = true;
             r.monitor->requestStop(id);
             r.scheduler.advance(0.1);
         },
         std::nullopt,
         {{10, 15}},
         1},
        {"alive after the grace",
         [&](MonitorRig& r) {
             r.monitor->requestStop(id);
             // At 2.9 s the grace still runs, and at 3.4 s it is over with the process alive. The
             // monitor then asks for force and sends nothing further by itself.
             r.scheduler.advance(2.9);
             ASSERT_EQ(r.monitor->stopState(id), StopState::stopping);
             r.scheduler.advance(0.5);
         },
         StopState::needsForce,
         {{10, 15}},
         0},
        {"force confirmed",
         [&](MonitorRig& r) {
             r.monitor->requestStop(id);
             r.scheduler.advance(3.5);
             r.monitor->confirmForceStop(id);
             // Time is taken in two steps around the delay of the rescan: 0.15 s is too early,
             // 0.25 s in all is past it.
             r.scheduler.advance(0.15);
             ASSERT_EQ(r.scanner->calls, 1) << "the rescan waits 0.2 s";
             r.scheduler.advance(0.1);
         },
         std::nullopt,
         {{10, 15}, {10, 9}},
         1},
        {"force refused, alive",
         [&](MonitorRig& r) {
             // Force is refused and the process still lives, so the state is failed and `sent`
             // holds only the earlier 15.
             r.controller->deliversKill = false;
             r.monitor->requestStop(id);
             r.scheduler.advance(3.5);
             r.monitor->confirmForceStop(id);
         },
         StopState::failed,
         {{10, 15}},
         0},
        {"force cancelled, then asked again",
         [&](MonitorRig& r) {
             r.monitor->requestStop(id);
             r.scheduler.advance(3.5);
             // Cancelling clears the state completely. The next request therefore begins again
             // with a second 15 and does not go straight to 9.
             r.monitor->cancelForceStop(id);
             ASSERT_FALSE(r.monitor->stopState(id));
             r.monitor->requestStop(id);
         },
         StopState::stopping,
         {{10, 15}, {10, 15}},
         0},
        {"failed, tried again",
         [&](MonitorRig& r) {
             // The refused first try leaves nothing in `sent`, so the single 15 expected comes
             // from the second try. A failed state must not block a new request.
             r.controller->deliversTerm = false;
             r.monitor->requestStop(id);
             r.controller->deliversTerm = true;
             r.monitor->requestStop(id);
         },
         StopState::stopping,
         {{10, 15}},
         0},
        {"second request while stopping",
         [&](MonitorRig& r) {
             // Three requests, one signal: while a stop is under way, asking again is ignored,
             // both at once and a second later.
             r.monitor->requestStop(id);
             r.monitor->requestStop(id);
             r.scheduler.advance(1);
             r.monitor->requestStop(id);
         },
         StopState::stopping,
         {{10, 15}},
         0},
        {"force or cancel outside needsForce",
         [&](MonitorRig& r) {
             // With no state yet, confirming and cancelling do nothing. Confirming again while the
             // process is stopping must not send a 9 either, because force is allowed only after
             // the grace has run out.
             r.monitor->confirmForceStop(id);
             r.monitor->cancelForceStop(id);
             r.monitor->requestStop(id);
             r.monitor->confirmForceStop(id);
         },
         StopState::stopping,
         {{10, 15}},
         0},
        {"protected, unidentified and unknown ids",
         [&](MonitorRig& r) {
             // Pid 11 is protected, 12 has no identity, 99 is not in the list and the last id does
             // not have the form of one. The empty `sent` is the real proof here, as the state
             // checked afterwards belongs to another id.
             r.monitor->requestStop(QStringLiteral("11:3001"));
             r.monitor->requestStop(QStringLiteral("12:3002"));
             r.monitor->requestStop(QStringLiteral("99:9999"));
             r.monitor->requestStop(QStringLiteral("garbage"));
         },
         std::nullopt,
         {},
         0},
        {"the id vanishes from a scan",
         [&](MonitorRig& r) {
             r.monitor->requestStop(id);
             // Process 10 stays alive in the fake, but its port leaves the list. The state must go
             // with the entry, and the 10 s that follow must not bring up a question about force
             // for something no longer shown.
             r.monitor->refresh();
             r.scanner->answerAll({listening(3001, 11), listening(3002, 12)});
             r.scheduler.advance(10);
         },
         std::nullopt,
         {{10, 15}},
         1},
        {"the monitor stops during the grace",
         [&](MonitorRig& r) {
             r.monitor->requestStop(id);
             // Stopping the monitor ends the wait as well: 10 s later there is neither a state nor
             // a further scan.
             r.monitor->stop();
             r.scheduler.advance(10);
         },
         std::nullopt,
         {{10, 15}},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HubCore::InMemoryDefaults defaults;
        MonitorRig rig(defaults);
        // With this switch off and no page open no loop runs, so the rows can move time freely.
        // `calls` then counts only the refresh below and the scans that a stop brings on.
        rig.settings.setNotifiesFavoritePorts(false);
        rig.describer.protectedPIDs = {11};
        rig.describer.unidentified = {12};
        rig.controller->alive = {{10, true}, {11, true}, {12, true}};
        rig.monitor->start();
        rig.monitor->refresh();
        rig.scanner->answerAll({listening(3000, 10), listening(3001, 11), listening(3002, 12)});
        ASSERT_EQ(rig.scanner->calls, 1);

        // A failed ASSERT inside `act` leaves only that lambda, so the checks below still run for
        // the row.
        row.act(rig);
        EXPECT_EQ(rig.monitor->stopState(id), row.state);
        EXPECT_EQ(rig.controller->sent, row.sent);
        EXPECT_EQ(rig.scanner->calls, 1 + row.extraScans);
        EXPECT_TRUE(rig.monitor->stopStates().size() <= 1);
    }
}
