/*
 * Calls a service through the proxy on a private bus, both blocking and asynchronously, and looks
 * at the reply message that comes back. The first test tells from the error name whether the bus
 * tried to start an absent service. The second uses a mock with one slow method and one that
 * echoes its arguments, to check the time limit and the argument types. Asynchronous calls go
 * through answerOf(), which turns them into a plain reply.
 */
#include <HubCore/Platform/DBus/DBusProxy.h>

#include <TestSupport/PrivateBus.h>

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using HubCore::DBusProxy;
using TestSupport::PrivateBus;

namespace {

const QString service = QStringLiteral("org.example.Slow");
const QString path = QStringLiteral("/org/example/Slow");
const QString interfaceName = QStringLiteral("org.example.Slow");

// Waits for the pending call's answer.
QDBusMessage answerOf(const QDBusPendingCall& call)
{
    QDBusPendingCallWatcher watcher(call);
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // A call that has already finished needs no wait; otherwise the spy runs the event loop until
    // the answer comes or five seconds pass.
    if (!watcher.isFinished())
        finished.wait(5000);
    return watcher.reply();
}

} // namespace

// The bus is asked to start a service only when the call allows it: the name here can be
// activated, but its program fails, so a start is told apart from a refusal to start.
TEST(DBusProxy, startsAServiceOnlyWhenTheCallAllowsIt)
{
    PrivateBus bus({service});
    ASSERT_TRUE(bus.isValid());
    const DBusProxy proxy(bus.connection(), service, path, interfaceName);
    struct Row {
        const char* name;
        bool autoStart;
        bool blocking;
    };
    // Both ways of calling are crossed with both settings, since each way must pass the setting
    // on.
    const Row rows[] = {
        {"blocking, started", true, true},
        {"blocking, not started", false, true},
        {"asynchronous, started", true, false},
        {"asynchronous, not started", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HubCore::DBusCallOptions options{.timeoutMs = 5000, .autoStart = row.autoStart};
        const QDBusMessage reply = row.blocking ? proxy.blockingCall(QStringLiteral("Ping"), {}, options)
                                                : answerOf(proxy.asyncCall(QStringLiteral("Ping"), {}, options));
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        // A failed start is reported under a Spawn error whose last part depends on how the
        // program failed, so just the prefix is compared. When starting is not allowed, the bus
        // reports that the name has no owner.
        if (row.autoStart)
            EXPECT_TRUE(reply.errorName().startsWith(QStringLiteral("org.freedesktop.DBus.Error.Spawn.")))
                << reply.errorName().toStdString();
        else
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"));
    }
}

// A service that never answers holds a call up for its limit only; the arguments arrive as given.
TEST(DBusProxy, givesUpAtTheCallsLimitAndSendsItsArguments)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(bus.startMock(service, path, interfaceName));
    ASSERT_TRUE(TestSupport::ok(bus.mock(
        service, path, QStringLiteral("AddMethod"),
        {interfaceName, QStringLiteral("Stall"), QString(), QString(), QStringLiteral("import time\ntime.sleep(2)")})));
    // The two signatures stand for the input, a string and an unsigned 32-bit number, and the
    // output, a string.
    ASSERT_TRUE(TestSupport::ok(bus.mock(service, path, QStringLiteral("AddMethod"),
                                         {interfaceName, QStringLiteral("Join"), QStringLiteral("su"),
                                          QStringLiteral("s"), QStringLiteral("ret = '%s:%d' % (args[0], args[1])")})));
    const DBusProxy proxy(bus.connection(), service, path, interfaceName);

    QElapsedTimer clock;
    clock.start();
    const QDBusMessage stalled = proxy.blockingCall(QStringLiteral("Stall"), {},
                                                    {.timeoutMs = 200, .autoStart = false});
    EXPECT_EQ(QDBusError(stalled).type(), QDBusError::NoReply);
    // The method sleeps for 2000 ms and the limit is 200 ms. A bound of 1500 ms leaves room for a
    // slow machine and still proves that the call did not wait for the sleep to end.
    EXPECT_LT(clock.elapsed(), 1500);

    // The suffix in 7u matters: a plain 7 would go out as a signed number and not fit the "u" of
    // the signature.
    const QDBusMessage joined = answerOf(proxy.asyncCall(QStringLiteral("Join"), {QStringLiteral("a"), 7u}));
    ASSERT_TRUE(TestSupport::ok(joined)) << joined.errorMessage().toStdString();
    EXPECT_EQ(joined.arguments().value(0).toString(), QStringLiteral("a:7"));
}
