/*
 * Checks a property watch on a private bus, first against a mocked service and then against one
 * the test answers by hand. In both tests the service owns its name and the spies are attached
 * before start(), so no early value or loss is missed. HandHeldService parks the read's Get until
 * answer() is called, which lets a change be sent ahead of the answer. Expectations compare the
 * whole history a spy has gathered, so later ones include the values of earlier steps.
 */
#include <HubCore/Platform/DBus/DBusPropertyWatch.h>

#include <TestSupport/PrivateBus.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using HubCore::DBusPropertyWatch;
using TestSupport::PrivateBus;

namespace {

const QString service = QStringLiteral("org.example.Thermostat");
const QString path = QStringLiteral("/org/example/Thermostat");
const QString thermostatInterface = QStringLiteral("org.example.Thermostat");
const QString modeProperty = QStringLiteral("Mode");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// An upper bound for one wait, not a delay: a wait returns as soon as its signal comes, so a
// passing run takes far less.
constexpr int signalMilliseconds = 5000;

using TestSupport::ok;

std::unique_ptr<DBusPropertyWatch> modeWatch(PrivateBus& bus)
{
    // The expected type is QString, which is why a Mode holding a number must pass unheard in the
    // first test.
    return std::make_unique<DBusPropertyWatch>(bus.connection(), service, path, thermostatInterface, modeProperty,
                                               QMetaType::fromType<QString>());
}

// Gives the first argument of each emission in order. The spy is not emptied, so the list grows
// through a test.
QStringList strings(const QSignalSpy& spy)
{
    QStringList values;
    for (const QList<QVariant>& arguments : spy)
        values << arguments.at(0).toString();
    return values;
}

// The service held by hand on a connection of the test's own: every Get waits until the test
// answers it, so the order of answers and signals is the test's to choose.
class HandHeldService final : public QDBusVirtualObject {
    Q_OBJECT
public:
    explicit HandHeldService(QDBusConnection connection) : m_connection(std::move(connection))
    {
        m_connection.registerVirtualObject(path, this);
    }
    bool claim() { return m_connection.registerService(service); }
    bool release() { return m_connection.unregisterService(service); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // Returning false marks the message as not handled here, and QtDBus then answers the
        // caller with an error itself.
        if (message.interface() != propertiesInterface || message.member() != QStringLiteral("Get"))
            return false;
        // Without the delayed mark QtDBus would reply by itself once this returns. The stored copy
        // is what answer() later needs to build a reply for the right caller. There is one slot,
        // so a newer Get takes the place of an unanswered one.
        message.setDelayedReply(true);
        m_pendingGet = message;
        Q_EMIT asked();
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    bool waitForGet()
    {
        QSignalSpy spy(this, &HandHeldService::asked);
        // The Get may have come during an earlier wait, before this spy existed, so the slot is
        // looked at first.
        return m_pendingGet || spy.wait(signalMilliseconds);
    }
    bool answer(const QString& mode)
    {
        if (!m_pendingGet)
            return false;
        // Get is declared to return a variant, so the string goes out wrapped in QDBusVariant and
        // not as a bare string.
        const QDBusMessage reply = m_pendingGet->createReply(QVariant::fromValue(QDBusVariant(mode)));
        // Emptied so that the next waitForGet() waits for a new read and does not see the one
        // already answered.
        m_pendingGet.reset();
        return m_connection.send(reply);
    }
    bool announce(const QVariantMap& changed) { return send(m_connection, changed); }

    // Static and given its connection, so a test can send the very same signal from a connection
    // that does not own the name.
    static bool send(QDBusConnection& from, const QVariantMap& changed)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, propertiesInterface,
                                                         QStringLiteral("PropertiesChanged"));
        // PropertiesChanged carries the interface, the changed values and the names of invalidated
        // properties, here none.
        signal << thermostatInterface << changed << QStringList{};
        return from.send(signal);
    }

Q_SIGNALS:
    void asked();

private:
    QDBusConnection m_connection;
    std::optional<QDBusMessage> m_pendingGet;
};

} // namespace

TEST(DBusPropertyWatch, readsFollowsAndLosesAMockedService)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(bus.startMock(service, path, thermostatInterface));
    // Mode has its value before the watch starts, so "heat" can reach the spy only through the
    // first read.
    for (const auto& [name, value] :
         {std::pair{modeProperty, QVariant(QStringLiteral("heat"))}, {QStringLiteral("Target"), QVariant(20)}})
        ASSERT_TRUE(ok(bus.mock(service, path, QStringLiteral("AddProperty"), {thermostatInterface, name, value})));

    auto watch = modeWatch(bus);
    QSignalSpy values(watch.get(), &DBusPropertyWatch::valueChanged);
    QSignalSpy lost(watch.get(), &DBusPropertyWatch::serviceLost);
    watch->start();
    ASSERT_TRUE(values.wait(signalMilliseconds));
    EXPECT_EQ(strings(values), QStringList{QStringLiteral("heat")});

    const auto update = [&](const QVariantMap& changed) {
        return ok(bus.mock(service, path, QStringLiteral("UpdateProperties"), {thermostatInterface, changed}));
    };
    // Other properties and a mode of the wrong type pass unheard; the last change shows they were routed.
    ASSERT_TRUE(update({{QStringLiteral("Target"), 21}}));
    ASSERT_TRUE(update({{modeProperty, 3}}));
    ASSERT_TRUE(update({{modeProperty, QStringLiteral("cool")}}));
    ASSERT_TRUE(values.wait(signalMilliseconds));
    EXPECT_EQ(strings(values), (QStringList{QStringLiteral("heat"), QStringLiteral("cool")}));
    EXPECT_EQ(lost.count(), 0);

    ASSERT_TRUE(bus.stopMock(service));
    // The loss may be heard while stopMock() runs. Waiting for a further signal would then time
    // out, so the count is checked first.
    ASSERT_TRUE(lost.count() > 0 || lost.wait(signalMilliseconds));
    EXPECT_EQ(lost.count(), 1);
}

TEST(DBusPropertyWatch, keepsAChangeThatOvertakesTheReadAndReadsANewOwner)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    HandHeldService thermostat(bus.newConnection(QStringLiteral("thermostat")));
    ASSERT_TRUE(thermostat.claim());
    auto watch = modeWatch(bus);
    QSignalSpy values(watch.get(), &DBusPropertyWatch::valueChanged);
    QSignalSpy lost(watch.get(), &DBusPropertyWatch::serviceLost);
    watch->start();

    SCOPED_TRACE("a change before the read's answer");
    ASSERT_TRUE(thermostat.waitForGet());
    // "cool" is sent while the read is still open, so the "heat" answered afterwards is the older
    // state. The watch must drop it: the list is cool, off and not cool, heat, off.
    ASSERT_TRUE(thermostat.announce({{modeProperty, QStringLiteral("cool")}}));
    ASSERT_TRUE(thermostat.answer(QStringLiteral("heat")));
    // A later change comes after the answer on the wire, so the answer has been heard by then.
    ASSERT_TRUE(thermostat.announce({{modeProperty, QStringLiteral("off")}}));
    // One wait may return after the first of the two values, so it is repeated. A timeout ends the
    // loop and leaves the comparison to fail.
    while (values.count() < 2 && values.wait(signalMilliseconds)) {
    }
    EXPECT_EQ(strings(values), (QStringList{QStringLiteral("cool"), QStringLiteral("off")}));

    SCOPED_TRACE("a change from someone who does not own the name");
    QDBusConnection intruder = bus.newConnection(QStringLiteral("intruder"));
    // Path, interface and member match the real signal; just the sender differs. Had it been
    // heard, "heat" would make the count 4 instead of 3.
    ASSERT_TRUE(HandHeldService::send(intruder, {{modeProperty, QStringLiteral("heat")}}));
    ASSERT_TRUE(thermostat.announce({{modeProperty, QStringLiteral("auto")}}));
    ASSERT_TRUE(values.wait(signalMilliseconds));
    EXPECT_EQ(strings(values).last(), QStringLiteral("auto"));
    EXPECT_EQ(values.count(), 3);

    SCOPED_TRACE("the owner leaves and comes back");
    // Giving up the name is enough to count as a loss, although the connection and its object stay
    // up.
    ASSERT_TRUE(thermostat.release());
    ASSERT_TRUE(lost.wait(signalMilliseconds));
    ASSERT_TRUE(thermostat.claim());
    // A new owner may hold another value, so the watch has to read again. The last value was
    // "auto", and "heat" arrives by that read alone, as no change is announced.
    ASSERT_TRUE(thermostat.waitForGet());
    ASSERT_TRUE(thermostat.answer(QStringLiteral("heat")));
    ASSERT_TRUE(values.wait(signalMilliseconds));
    EXPECT_EQ(strings(values).last(), QStringLiteral("heat"));
    EXPECT_EQ(lost.count(), 1);
}

#include "DBusPropertyWatchTests.moc"
