/*
 * Runs the system notifier against a fake notification server on a private bus and compares what
 * the server received or what was logged. Delivery is asynchronous: deliver returns first, and
 * deliveryEnded later names the identifier that is done. Each test therefore sets up its spy
 * before it delivers, waits in waitUntilEnded, and only then looks at the calls or the log. A test
 * skips itself when its bus or server is not ready.
 */
#include "ActivityFixtures.h"
#include "FakeNotificationServer.h"

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/DBusSystemNotifier.h>

#include <HubCore/Logging/HubLog.h>

#include <TestSupport/LogCapture.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using NotchKit::DBusSystemNotifier;

namespace {

// Milliseconds for a single wait, not for a whole drain: each signal that arrives starts a new
// one.
constexpr int busWait = 5000;

// Messages of the notifications category while it lives.
struct NotificationLog : TestSupport::LogCapture {
    NotificationLog()
        : TestSupport::LogCapture({.categoryEnding = "com.tessmerrow.brimvale.notifications",
                                   .passesOnCaptured = false,
                                   .passesOnOthers = false})
    {
    }
    QStringList messages() const { return lines(); }
};

// Waits on the bus until every listed identifier has nothing more on its way.
bool waitUntilEnded(QSignalSpy& spy, QStringList identifiers)
{
    // Crosses off the identifiers the spy has recorded and empties it, so a signal used here
    // cannot satisfy a later wait for the same identifier.
    auto drain = [&] {
        for (const QList<QVariant>& args : std::as_const(spy))
            identifiers.removeAll(args.at(0).toString());
        spy.clear();
    };
    // Takes what arrived before this call. wait() sees only new signals and would time out on one
    // that is already recorded.
    drain();
    while (!identifiers.isEmpty()) {
        if (!spy.wait(busWait))
            return false;
        drain();
    }
    return true;
}

// A bus of the test's own, so no other test's notification server ever answers, optionally
// with the fake server on it.
struct NotificationBus {
    // Declared before the server and so destroyed after it: the server goes while its bus is still
    // there.
    TestSupport::PrivateBus bus;
    std::unique_ptr<FakeNotificationServer> server;

    // nullopt means no server at all, while an empty list means a server that names no
    // capabilities, which is the default.
    explicit NotificationBus(std::optional<QStringList> serverCapabilities = QStringList{})
    {
        if (bus.isValid() && serverCapabilities)
            server = std::make_unique<FakeNotificationServer>(bus.newConnection(QStringLiteral("notifications")),
                                                              *serverCapabilities);
    }
    // Where no server was asked for, the bus alone decides.
    bool isReady() const { return bus.isValid() && (!server || server->isRegistered()); }
};

constexpr const char* needsBus = "needs dbus-daemon for a private bus";

} // namespace

TEST(DBusSystemNotifier, routedActivityBecomesExactlyOneNotify)
{
    NotificationBus bus;
    if (!bus.isReady())
        GTEST_SKIP() << needsBus;
    // A valid bus with the default capabilities has a server, so after isReady the pointer is set.
    const FakeNotificationServer& server = *bus.server;
    TestSupport::ManualScheduler scheduler;
    NotchKit::ActivityCenter center(scheduler, 1.5);
    auto notifier = std::make_shared<DBusSystemNotifier>(bus.bus.connection());
    QSignalSpy ended(notifier.get(), &DBusSystemNotifier::deliveryEnded);
    center.setSystemNotifier(notifier);
    // Refuses whatever it is asked about, which leaves the system notifier as the route.
    center.setAllowsNotchDelivery([](const QString&) { return false; });

    const NotchKit::NotchActivity activity = makeActivity({.moduleID = QStringLiteral("serverMonitor"),
                                                           .title = QStringLiteral("Server down"),
                                                           .message = QStringLiteral("web-1 stopped answering")});
    center.post(activity);
    // The clock is not advanced: the activity has to be routed by what is already due.
    scheduler.runDue();
    ASSERT_TRUE(waitUntilEnded(ended, {activity.identifierText()}));

    ASSERT_EQ(server.calls.size(), 1u);
    const FakeNotificationServer::Call& call = server.calls[0];
    EXPECT_EQ(call.appName, QStringLiteral("Brimvale"));
    // Zero stands for a new notification that replaces none.
    EXPECT_EQ(call.replacesID, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("Server down"));
    EXPECT_EQ(call.body, QStringLiteral("web-1 stopped answering"));
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.hints,
              (QVariantMap{{"desktop-entry", "com.tessmerrow.brimvale"}, {"sound-name", "message-new-instant"}}));
    // Leaves it to the server how long the notification stays.
    EXPECT_EQ(call.expireTimeout, -1);
}

TEST(DBusSystemNotifier, escapesTheBodyOnlyForServersThatReadMarkup)
{
    struct Row {
        QStringList capabilities;
        std::optional<QString> message;
        QString body;
    };
    // With body-markup named, angle brackets, ampersands and quotes have to arrive as entities;
    // with body alone the text arrives as written. A missing message becomes an empty body, as the
    // call carries one in any case.
    const Row rows[] = {
        {{"body", "body-markup"},
         QStringLiteral("<b>5</b> & \"more\""),
         QStringLiteral("&lt;b&gt;5&lt;/b&gt; &amp; &quot;more&quot;")},
        {{"body"}, QStringLiteral("<b>5</b> & more"), QStringLiteral("<b>5</b> & more")},
        {{"body", "body-markup"}, std::nullopt, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.capabilities.join(QLatin1Char(',')).toStdString());
        // Capabilities are fixed when the server is made, and a new server starts with no calls,
        // so the count of one below holds for each row.
        NotificationBus bus(row.capabilities);
        if (!bus.isReady())
            GTEST_SKIP() << needsBus;
        const FakeNotificationServer& server = *bus.server;
        DBusSystemNotifier notifier(bus.bus.connection());
        QSignalSpy ended(&notifier, &DBusSystemNotifier::deliveryEnded);
        notifier.deliver(QStringLiteral("<i>title</i>"), row.message, QStringLiteral("ID-1"));
        ASSERT_TRUE(waitUntilEnded(ended, {"ID-1"}));
        ASSERT_EQ(server.calls.size(), 1u);
        EXPECT_EQ(server.calls[0].body, row.body);
        EXPECT_EQ(server.calls[0].summary, QStringLiteral("<i>title</i>")) << "the summary is never markup";
    }
}

TEST(DBusSystemNotifier, repeatedIdentifierReplacesTheEarlierNotification)
{
    NotificationBus bus;
    if (!bus.isReady())
        GTEST_SKIP() << needsBus;
    const FakeNotificationServer& server = *bus.server;
    DBusSystemNotifier notifier(bus.bus.connection());
    QSignalSpy ended(&notifier, &DBusSystemNotifier::deliveryEnded);
    // The second comes before the server has answered the first.
    notifier.deliver(QStringLiteral("one"), std::nullopt, QStringLiteral("A"));
    // This one has to carry the server's ID for the first, which is not known yet, so it can go
    // out only after that answer.
    notifier.deliver(QStringLiteral("one again"), std::nullopt, QStringLiteral("A"));
    notifier.deliver(QStringLiteral("other"), std::nullopt, QStringLiteral("B"));
    ASSERT_TRUE(waitUntilEnded(ended, {"A", "B"}));
    // Nothing for A is on its way any more, so the ID has to come from what the notifier
    // remembers.
    notifier.deliver(QStringLiteral("one, later"), std::nullopt, QStringLiteral("A"));
    ASSERT_TRUE(waitUntilEnded(ended, {"A"}));

    ASSERT_EQ(server.calls.size(), 4u);
    // Keyed by summary and not by position, so it does not matter where B lands among the calls
    // for A.
    std::map<QString, std::vector<uint>> replaces;
    uint firstID = 0;
    for (const auto& call : server.calls) {
        if (call.summary == QStringLiteral("one"))
            firstID = call.answeredID;
        replaces[call.summary].push_back(call.replacesID);
    }
    // Zero is also what a new notification sends as replacesID, so the comparisons below would
    // prove nothing if the first call had not been found.
    ASSERT_NE(firstID, 0u);
    EXPECT_EQ(replaces["one"], std::vector<uint>{0});
    EXPECT_EQ(replaces["one again"], std::vector<uint>{firstID});
    EXPECT_EQ(replaces["one, later"], std::vector<uint>{firstID});
    EXPECT_EQ(replaces["other"], std::vector<uint>{0});
}

TEST(DBusSystemNotifier, noServerIsQuietAndARefusalIsLoggedPrivately)
{
    // Turns private values off in the log and puts the earlier setting back on leaving the test,
    // also after a skip or a failed ASSERT, as both return early.
    struct RedactedLogging {
        // Initialised before the constructor's body runs, so it holds the setting from before the
        // switch.
        const bool before = HubCore::HubLog::logsPrivateValues();
        RedactedLogging() { HubCore::HubLog::setLogsPrivateValues(false); }
        ~RedactedLogging() { HubCore::HubLog::setLogsPrivateValues(before); }
    } redacted;
    {
        SCOPED_TRACE("no server on the bus, and no bus at all");
        NotificationBus bus(std::nullopt);
        if (!bus.isReady())
            GTEST_SKIP() << needsBus;
        NotificationLog log;
        DBusSystemNotifier notifier(bus.bus.connection());
        // No connection was ever opened under this name, so the object is a disconnected one.
        DBusSystemNotifier unconnected(QDBusConnection(QStringLiteral("never-connected")));
        QSignalSpy ended(&notifier, &DBusSystemNotifier::deliveryEnded);
        QSignalSpy unconnectedEnded(&unconnected, &DBusSystemNotifier::deliveryEnded);
        notifier.deliver(QStringLiteral("nobody listens"), QStringLiteral("body"), QStringLiteral("X"));
        unconnected.deliver(QStringLiteral("no bus"), std::nullopt, QStringLiteral("Z"));
        EXPECT_EQ(unconnectedEnded.count(), 0) << "ends on a later turn, not inside deliver";
        // Both deliveries must have ended before the log is read, or it might be empty only
        // because it is too early.
        ASSERT_TRUE(waitUntilEnded(ended, {"X"}));
        ASSERT_TRUE(waitUntilEnded(unconnectedEnded, {"Z"}));
        EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(QLatin1Char('\n')).toStdString();
    }
    {
        SCOPED_TRACE("the server refuses");
        NotificationBus bus;
        if (!bus.isReady())
            GTEST_SKIP() << needsBus;
        // The server stays on the bus but turns the call down, unlike the block above, where
        // nobody is there to answer.
        bus.server->refuses = true;
        NotificationLog log;
        DBusSystemNotifier notifier(bus.bus.connection());
        QSignalSpy ended(&notifier, &DBusSystemNotifier::deliveryEnded);
        notifier.deliver(QStringLiteral("refused"), std::nullopt, QStringLiteral("Y"));
        ASSERT_TRUE(waitUntilEnded(ended, {"Y"}));
        EXPECT_TRUE(bus.server->calls.empty());
        // What follows the colon is hidden because private values are switched off above.
        EXPECT_EQ(log.messages(), QStringList{"Could not deliver a notification: <private>"});
    }
}
