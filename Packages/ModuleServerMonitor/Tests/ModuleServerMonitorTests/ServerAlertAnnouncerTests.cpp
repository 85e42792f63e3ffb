/*
 * Feeds hand-built server snapshots to a ServerAlertAnnouncer and compares what reaches a fake
 * activity poster. A test makes an AnnouncerFixture, pushes snapshots through step(), then looks
 * at the returned messages or at the poster's records of posted and dismissed activities. The
 * announcer remembers between steps what it has already announced, so the order of snapshots
 * matters and unrelated scenarios need separate fixtures.
 */
#include "MonitorFixtures.h"

#include <ModuleServerMonitor/Monitoring/ServerAlertAnnouncer.h>
#include <ModuleServerMonitor/Views/ServerAlertPeekView.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/StatusDot.h>

#include <gtest/gtest.h>

#include <memory>

using namespace ModuleServerMonitor;
using NotchKit::NotchActivity;

namespace {

// The failure count is set directly instead of being built up by repeated calls, so a test can
// start at 2, the first count at which an unreachable server is announced.
ServerSnapshot failed(ServerFailure failure, std::int64_t failures)
{
    ServerSnapshot snapshot;
    snapshot.reachability = Reachability::unreachable(std::move(failure));
    snapshot.consecutiveFailures = failures;
    snapshot.lastChecked = QDateTime::currentDateTime();
    return snapshot;
}

// With the default metrics an answer raises no alert of its own, which the "quick recovery"
// sequence depends on: any message seen after it comes from the recovery.
ServerSnapshot answered(ServerMetrics metrics = MonitorFixtures::metrics())
{
    ServerSnapshot snapshot;
    snapshot.reachability = Reachability::reachable();
    snapshot.metrics = std::move(metrics);
    snapshot.lastChecked = QDateTime::currentDateTime();
    return snapshot;
}

// Declaration order matters: the announcer is built from the poster and the scheduler's clock, so
// both must come before it. One server, and so one id, lasts as long as the fixture, which lets
// later steps count as news about the same server.
struct AnnouncerFixture {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    ServerAlertAnnouncer announcer{poster, QStringLiteral("serverMonitor"), scheduler.clock()};
    Server server = MonitorFixtures::server(QStringLiteral("Web"));

    // What this step posted, as "message" texts.
    QStringList step(const ServerSnapshot& snapshot, bool recovery = true)
    {
        // The poster's list keeps growing over the fixture's life. If one alert was posted
        // earlier, reading starts at index 1 and only this step's messages are returned.
        const std::size_t before = poster.posted.size();
        // The default thresholds decide what the disk figures in these tests mean: 0.92 and above
        // is announced, 0.85 is only a warning and 0.5 clears the problem. Changing the defaults
        // can break those sequences.
        announcer.announce(server, snapshot, Thresholds{}, recovery);
        QStringList messages;
        for (std::size_t i = before; i < poster.posted.size(); ++i)
            messages << poster.posted[i].message().value_or(QString());
        return messages;
    }
};

} // namespace

TEST(ServerAlertAnnouncer, announcesEachCriticalProblemOnceUntilItClears)
{
    const ServerFailure down(ServerFailure::Kind::unreachable);
    const ServerFailure denied(ServerFailure::Kind::localNetworkDenied);
    struct Step {
        ServerSnapshot snapshot;
        QStringList posted;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // Builds an answering server with a single disk at the given used fraction, so 0.95 is
    // expected to read "Disk 95%".
    const auto disk = [](double used) { return answered(MonitorFixtures::metrics({{QStringLiteral("/"), used}})); };
    // Each step pairs a snapshot with the messages it alone should cause; an empty list means
    // silence. In the disk sequence 0.85 stays quiet and keeps the problem remembered, so the
    // return to 0.95 is quiet too. Only the drop to 0.5 forgets it, which makes 0.92 news again.
    const Sequence sequences[] = {
        {"second failure in a row", {{failed(down, 1), {}}, {failed(down, 2), {"No response"}}, {failed(down, 3), {}}}},
        {"quick recovery", {{failed(down, 1), {}}, {answered(), {}}}},
        {"recovery after an alert",
         {{failed(down, 2), {"No response"}}, {answered(), {"Back online"}}, {answered(), {}}}},
        {"local network denied is a warning", {{failed(denied, 1), {}}, {failed(denied, 5), {}}}},
        {"disk band rising and falling",
         {{disk(0.95), {"Disk 95%"}},
          {disk(0.96), {}},
          {disk(0.85), {}}, // into the warning band: still announced
          {disk(0.95), {}},
          {disk(0.5), {}}, // cleared
          {disk(0.92), {"Disk 92%"}}}},
        {"several disks",
         {{answered(MonitorFixtures::metrics({{QStringLiteral("/"), 0.95}, {QStringLiteral("/srv"), 0.97}})),
           {"Disk 95%", "Disk 97%"}}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // A fresh fixture per sequence keeps one scenario's remembered alerts from silencing the
        // next.
        AnnouncerFixture f;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f.step(sequence.steps[i].snapshot), sequence.steps[i].posted);
        }
    }
}

TEST(ServerAlertAnnouncer, keepsALostServerOnTheIslandUntilItAnswers)
{
    struct Case {
        ServerFailure failure;
        NotchActivity::Priority priority;
    };
    // All four failures post an alert with critical status; only the priority differs. A server
    // that can't be found or reached is critical, while a refused login or an unclassified error
    // is high.
    const Case cases[] = {
        {ServerFailure::Kind::hostNotFound, NotchActivity::Priority::critical},
        {ServerFailure::Kind::unreachable, NotchActivity::Priority::critical},
        {ServerFailure::Kind::authenticationFailed, NotchActivity::Priority::high},
        {ServerFailure::other(QStringLiteral("broken pipe")), NotchActivity::Priority::high},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure.kind()));
        AnnouncerFixture f;
        f.step(failed(c.failure, 2));
        ASSERT_EQ(f.poster.posted.size(), 1u);
        // This refers into the poster's own list and is read again after the next step. That step
        // turns recovery messages off and is expected to add nothing to the list.
        const NotchActivity& alert = f.poster.posted.front();
        EXPECT_EQ(alert.priority(), c.priority);
        EXPECT_EQ(alert.status(), HubCore::HubStatus::critical);
        EXPECT_EQ(alert.title(), QStringLiteral("Web"));
        EXPECT_FALSE(alert.isRequested());

        SCOPED_TRACE("recovery without announcements only dismisses the alert");
        EXPECT_EQ(f.step(answered(), false), QStringList());
        EXPECT_EQ(f.poster.dismissedIDs, std::vector<QUuid>{alert.id()});
        EXPECT_FALSE(f.announcer.hasDownActivity(f.server.id));
    }
}

TEST(ServerAlertAnnouncer, forgetAndResetDismissWhatTheyHeld)
{
    AnnouncerFixture f;
    f.step(failed(ServerFailure::Kind::unreachable, 2));
    // The id is copied out so that the dismissal can be matched to exactly this alert.
    const QUuid down = f.poster.posted.back().id();
    f.announcer.forget(f.server.id);
    EXPECT_EQ(f.poster.dismissedIDs, std::vector<QUuid>{down});
    // Forgotten: the same problem is news again.
    EXPECT_EQ(f.step(failed(ServerFailure::Kind::unreachable, 3)), QStringList{QStringLiteral("No response")});

    // The second alert is still held here, so there is something to clear. The dismissal is by
    // module name, the one given to the announcer's constructor, and not by activity id.
    f.announcer.reset();
    EXPECT_EQ(f.poster.dismissedModules, std::vector<QString>{QStringLiteral("serverMonitor")});
    EXPECT_TRUE(f.announcer.announcedIssues(f.server.id).isEmpty());
    EXPECT_FALSE(f.announcer.hasDownActivity(f.server.id));
}

TEST(ServerAlertAnnouncer, buildsItsPeeksFromTheSharedPeekParts)
{
    AnnouncerFixture f;
    // A name of only spaces counts as no name, so the title falls back to the host. The host looks
    // like markup on purpose: it must come through as literal text in both the activity and its
    // view.
    f.server.name = QStringLiteral("   ");
    f.server.host = QStringLiteral("<b>db.example</b>");
    f.step(failed(ServerFailure::Kind::hostNotFound, 2));
    f.step(answered(MonitorFixtures::metrics({{QStringLiteral("/"), 0.95}})));
    // One post comes from the lost server and two from the answer that follows, the full disk and
    // the recovery. The assertion also guards the indexing in the loop below.
    ASSERT_EQ(f.poster.posted.size(), 3u);

    struct Expected {
        const char* message;
        HubCore::HubStatus dot;
        bool breathing;
        const char* value;
    };
    // Only the alert for the lost server has a breathing dot. A null value means the view must
    // have no value text at all, not an empty one.
    const Expected expected[] = {
        {"No response", HubCore::HubStatus::critical, true, nullptr},
        {"Disk 95%", HubCore::HubStatus::critical, false, "95%"},
        {"Back online", HubCore::HubStatus::ok, false, nullptr},
    };
    // The disk alert comes before the recovery in the same step.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].message);
        const NotchActivity& activity = f.poster.posted[i];
        EXPECT_EQ(activity.title(), QStringLiteral("<b>db.example</b>"));
        EXPECT_EQ(activity.message(), QString::fromUtf8(expected[i].message));
        // The content is made without a parent, so no other widget would delete it; the unique_ptr
        // does so at the end of each pass.
        std::unique_ptr<QWidget> content(activity.makeContent(nullptr));
        auto* view = qobject_cast<ServerAlertPeekView*>(content.get());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->dot()->status(), expected[i].dot);
        EXPECT_EQ(view->dot()->breathing(), expected[i].breathing);
        EXPECT_EQ(view->titleText()->text(), QStringLiteral("<b>db.example</b>"));
        if (expected[i].value) {
            ASSERT_NE(view->valueText(), nullptr);
            EXPECT_EQ(view->valueText()->text(), QString::fromUtf8(expected[i].value));
        } else {
            EXPECT_EQ(view->valueText(), nullptr);
        }
    }
}
