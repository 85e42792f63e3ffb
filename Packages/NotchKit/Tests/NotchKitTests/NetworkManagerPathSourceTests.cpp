/*
 * Tests the D-Bus side of path watching against a mocked NetworkManager on a private bus. A
 * fixture creates devices, connections and states in the mock and records what the source reports
 * through its handler. Reports come by way of the event loop, so the tests change something, wait
 * for the list of states to grow and compare the whole list at the end. Where nothing should
 * arrive, a round trip over the bus shows that the source has had its chance. The last two tests
 * cover the plain state mapping and the choice between NetworkManager and netlink.
 */
#include <NotchKit/SystemEvents/LinuxNetworkPathSource.h>
#include <NotchKit/SystemEvents/NetworkManagerPathSource.h>

#include <TestSupport/PrivateBus.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace NotchKit;
using TestSupport::PrivateBus;

namespace {

// One method of a dbusmock object, as its AddObject takes them.
struct MockMethod {
    // The order is the order on the wire: both operators below go through the fields in it, which
    // makes a D-Bus struct of four strings.
    QString name, inSignature, outSignature, code;
};

QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method)
{
    argument.beginStructure();
    argument << method.name << method.inSignature << method.outSignature << method.code;
    argument.endStructure();
    return argument;
}

// The fixture only sends this type, but qDBusRegisterMetaType needs both directions.
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method)
{
    argument.beginStructure();
    argument >> method.name >> method.inSignature >> method.outSignature >> method.code;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed before it and opened
// again after.
Q_DECLARE_METATYPE(MockMethod)

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;

// Serves both as the bus name and as the interface name of the manager object.
const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString managerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
// An upper bound only; a wait ends as soon as its condition holds.
constexpr int waitMilliseconds = 5000;

const NetworkState offline{false, std::nullopt, false};
NetworkState online(NetworkState::Link link) { return NetworkState{true, link, true}; }

using TestSupport::ok;

// The string or object path a mock answered.
QString firstString(const QDBusMessage& reply)
{
    // A failed call or an empty reply gives an empty string, which the tests look for with
    // isEmpty.
    if (!ok(reply) || reply.arguments().isEmpty())
        return {};
    const QVariant& value = reply.arguments().constFirst();
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path()
                                                                      : value.toString();
}

// A NetworkManager stand-in on a bus of the test's own, and what a source on it reported.
struct NetworkManagerFixture {
    // QtDBus can put these types on the wire only once they are registered, so this happens before
    // any call. Registering them again in a later fixture does no harm.
    NetworkManagerFixture()
    {
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        qDBusRegisterMetaType<ConnectionSettings>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    }

    // The parameters are JSON text with starting property values. Without them the mock starts
    // online and with no active connection.
    bool startManager(const QString& parameters = {})
    {
        return bus.startTemplate(QStringLiteral("networkmanager"), nm, parameters);
    }

    QDBusMessage mock(const QString& method, const QVariantList& arguments, const QString& path = managerPath)
    {
        return bus.mock(nm, path, method, arguments);
    }

    // A device with one connection of `type` made active on it; answers the active connection's path.
    QString activate(const QString& deviceMethod, const QString& device, const QString& type)
    {
        // An active connection refers to a device and to a saved connection, so both are made
        // first and their paths handed on.
        const QString devicePath = firstString(mock(deviceMethod, {device, device, 100}));
        // Settings are a map of groups, each of them a map of named values. The device name goes
        // into id and uuid, so connections on different devices stay distinct.
        ConnectionSettings settings{{QStringLiteral("connection"),
                                     {{QStringLiteral("type"), type},
                                      {QStringLiteral("id"), device},
                                      {QStringLiteral("uuid"), QStringLiteral("uuid-") + device}}}};
        const QString connection = firstString(
            bus.call(nm, managerPath + QStringLiteral("/Settings"), nm + QStringLiteral(".Settings"),
                     QStringLiteral("AddConnection"), {QVariant::fromValue(settings)}));
        return firstString(mock(QStringLiteral("AddActiveConnection"),
                                {QStringList{devicePath}, connection, QStringLiteral("/"), device, 2u}));
    }

    // The argument is unsigned, as NetworkManager's own state is; the source reports nothing from
    // a signed one.
    bool setState(quint32 state) { return ok(mock(QStringLiteral("SetGlobalConnectionState"), {state})); }

    // Replaces the whole list at once. The paths need not belong to objects, so a test can name a
    // connection that is gone.
    bool setActiveConnections(const QStringList& paths)
    {
        QList<QDBusObjectPath> objects;
        // The property is a list of object paths, not of strings, and the source drops a value of
        // the wrong type.
        for (const QString& path : paths)
            objects << QDBusObjectPath(path);
        const QVariantMap changed{{QStringLiteral("ActiveConnections"), QVariant::fromValue(objects)}};
        return ok(mock(QStringLiteral("UpdateProperties"), {nm, changed}));
    }

    // The type is a QVariant and not a string, so that a test can plant a value which is no text.
    // The empty method list still has to be typed, because its element type is part of the call's
    // signature.
    bool addActiveObject(const QString& path, const QVariant& type)
    {
        return ok(mock(QStringLiteral("AddObject"), {path, activeInterface, QVariantMap{{QStringLiteral("Type"), type}},
                                                     QVariant::fromValue(QList<MockMethod>{})}));
    }

    // The handler captures the fixture, which therefore has to outlive the source. The tests
    // declare the fixture first, so the source is destroyed before it.
    NetworkPathSource::Handler recorder()
    {
        return [this](const NetworkState& state) { states.push_back(state); };
    }

    // Counts the states since the fixture was made, not just new ones. A higher number passes too,
    // so a surplus report shows only when the whole list is compared.
    bool waitForStates(std::size_t count)
    {
        return QTest::qWaitFor([&] { return states.size() >= count; }, waitMilliseconds);
    }

    PrivateBus bus;
    std::vector<NetworkState> states;
};

} // namespace

TEST(NetworkManagerPathSource, readsTheStateAfterStartAndFollowsConnectionsAndGlobalState)
{
    NetworkManagerFixture fixture;
    ASSERT_TRUE(fixture.bus.isValid());
    ASSERT_TRUE(fixture.startManager());
    NetworkManagerPathSource source(fixture.bus.connection());
    source.start(fixture.recorder());
    EXPECT_TRUE(fixture.states.empty()) << "the first state came inside start";
    ASSERT_TRUE(fixture.waitForStates(1));

    const QString ethernet = fixture.activate(QStringLiteral("AddEthernetDevice"), QStringLiteral("eth0"),
                                              QStringLiteral("802-3-ethernet"));
    ASSERT_FALSE(ethernet.isEmpty());
    ASSERT_TRUE(fixture.waitForStates(2));
    // Wi-Fi beside Ethernet changes nothing; Ethernet leaving leaves Wi-Fi.
    ASSERT_FALSE(
        fixture.activate(QStringLiteral("AddWiFiDevice"), QStringLiteral("wlan0"), QStringLiteral("802-11-wireless"))
            .isEmpty());
    ASSERT_TRUE(ok(fixture.mock(QStringLiteral("RemoveActiveConnection"),
                                {managerPath + QStringLiteral("/Devices/eth0"), ethernet})));
    ASSERT_TRUE(fixture.waitForStates(3));

    // The values alternate between offline (20, 42, 10) and online (60, 50), so each one changes
    // the state and must be reported.
    for (const quint32 state : {20u, 60u, 42u, 50u, 10u}) {
        ASSERT_TRUE(fixture.setState(state));
        ASSERT_TRUE(fixture.waitForStates(fixture.states.size() + 1)) << state;
    }
    // The first entry is other because no connection is active yet. Wi-Fi comes back after the
    // offline states since its connection stayed in the list all the while.
    const std::vector<NetworkState> expected{online(NetworkState::Link::other), online(NetworkState::Link::ethernet),
                                             online(NetworkState::Link::wifi),  offline,
                                             online(NetworkState::Link::wifi),  offline,
                                             online(NetworkState::Link::wifi),  offline};
    EXPECT_EQ(fixture.states, expected);

    SCOPED_TRACE("a new start reports the current state again");
    // Called without a stop in between, and with offline already reported, it still has to give a
    // report of its own.
    source.start(fixture.recorder());
    ASSERT_TRUE(fixture.waitForStates(expected.size() + 1));
    EXPECT_EQ(fixture.states.back(), offline);
    source.stop();
    // This state would read as online, so a source that was still listening would have a change to
    // report.
    ASSERT_TRUE(fixture.setState(70));
    // Messages from one sender arrive in order, so once Ping is answered the signal for the change
    // above has arrived as well. The qWait(0) then lets queued events run before the count is
    // checked.
    ASSERT_TRUE(
        ok(fixture.bus.call(nm, managerPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
    QTest::qWait(0);
    EXPECT_EQ(fixture.states.size(), expected.size() + 1) << "reported after stop";
}

TEST(NetworkManagerPathSource, ignoresChangesForgedByAnotherConnection)
{
    NetworkManagerFixture fixture;
    ASSERT_TRUE(fixture.bus.isValid());
    ASSERT_TRUE(fixture.startManager());
    NetworkManagerPathSource source(fixture.bus.connection());
    source.start(fixture.recorder());
    ASSERT_TRUE(fixture.waitForStates(1));

    // A second connection has a unique bus name of its own, and by that name its signals can be
    // told from the daemon's.
    QDBusConnection forger = fixture.bus.newConnection(QStringLiteral("forger"));
    // The source reads 20 as offline, so a forged signal that got through would add an entry to
    // the list.
    const QVariantMap disconnected{{QStringLiteral("State"), 20u}};
    QDBusMessage standard = QDBusMessage::createSignal(managerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("PropertiesChanged"));
    standard << nm << disconnected << QStringList{};
    // NetworkManager has an older signal of the same name on its own interface, carrying only the
    // map of changes. Both forms are forged, so neither way in is left untried.
    QDBusMessage legacy = QDBusMessage::createSignal(managerPath, nm, QStringLiteral("PropertiesChanged"));
    legacy << disconnected;
    ASSERT_TRUE(forger.send(standard));
    ASSERT_TRUE(forger.send(legacy));
    // The bus answers the forger only after it has passed both signals on.
    ASSERT_TRUE(forger.interface()->isServiceRegistered(nm).value());

    // A true change afterwards shows that the source is still listening and has not simply gone
    // deaf.
    ASSERT_FALSE(
        fixture.activate(QStringLiteral("AddEthernetDevice"), QStringLiteral("eth0"), QStringLiteral("802-3-ethernet"))
            .isEmpty());
    ASSERT_TRUE(fixture.waitForStates(2));
    // An accepted forgery would stand between these two as offline.
    EXPECT_EQ(fixture.states, (std::vector{online(NetworkState::Link::other), online(NetworkState::Link::ethernet)}));
}

TEST(NetworkManagerPathSource, reportsNothingMadeUpFromBadAnswers)
{
    NetworkManagerFixture fixture;
    ASSERT_TRUE(fixture.bus.isValid());
    // From JSON the state arrives as a signed integer, not NetworkManager's unsigned one.
    ASSERT_TRUE(fixture.startManager(QStringLiteral(R"({"State": 20})")));
    NetworkManagerPathSource source(fixture.bus.connection());
    source.start(fixture.recorder());
    // The source's read went out before this call on the same connection, so it has been answered.
    ASSERT_TRUE(
        ok(fixture.bus.call(nm, managerPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
    QTest::qWait(0);
    // A state of the wrong type leads to no report at all, neither offline nor a guess.
    EXPECT_TRUE(fixture.states.empty());

    SCOPED_TRACE("a restarted daemon is read again");
    // The test does not call start again: the source has to notice that the name has a new owner
    // and read the state by itself.
    ASSERT_TRUE(fixture.bus.stopMock(nm));
    ASSERT_TRUE(fixture.startManager());
    ASSERT_TRUE(fixture.waitForStates(1));

    SCOPED_TRACE("connections that vanish or answer a type that is no text are not known");
    const QString odd = managerPath + QStringLiteral("/ActiveConnection/odd");
    const QString wifi = managerPath + QStringLiteral("/ActiveConnection/wifi");
    const QString gone = managerPath + QStringLiteral("/ActiveConnection/gone");
    // The objects are added before the list that names them, so their types can be read as soon as
    // the source hears of the list. No object is made for the path called gone.
    ASSERT_TRUE(fixture.addActiveObject(odd, 3));
    ASSERT_TRUE(fixture.addActiveObject(wifi, QStringLiteral("802-11-wireless")));
    // Two of the three give no usable type, and they must not keep the third from being recognised
    // as Wi-Fi.
    ASSERT_TRUE(fixture.setActiveConnections({gone, odd, wifi}));
    ASSERT_TRUE(fixture.waitForStates(2));
    // With only the odd one left the link falls back to other, while the global state keeps the
    // path online.
    ASSERT_TRUE(fixture.setActiveConnections({odd}));
    ASSERT_TRUE(fixture.waitForStates(3));
    // A list of the wrong type is dropped; the state change after it shows it was heard first.
    ASSERT_TRUE(ok(fixture.mock(QStringLiteral("UpdateProperties"),
                                {nm, QVariantMap{{QStringLiteral("ActiveConnections"), QStringLiteral("/")}}})));
    ASSERT_TRUE(fixture.setState(20));
    ASSERT_TRUE(fixture.waitForStates(4));
    EXPECT_EQ(fixture.states, (std::vector{online(NetworkState::Link::other), online(NetworkState::Link::wifi),
                                           online(NetworkState::Link::other), offline}));
}

TEST(NetworkManagerPathSource, namesTheLinkOfTheBestActiveConnection)
{
    struct Row {
        quint32 state;
        QStringList types;
        NetworkState expected;
    };
    // Of these states only 50, 60 and 70 are online, and 71 shows that a simple threshold would
    // not do. The best type wins wherever it stands in the list: Ethernet over Wi-Fi, Wi-Fi over
    // gsm, cdma over vpn. If no type is recognised the link is other, and an offline state drops
    // the link even when an Ethernet connection is active.
    const Row rows[] = {
        {70,
         {QStringLiteral("802-11-wireless"), QStringLiteral("802-3-ethernet")},
         online(NetworkState::Link::ethernet)},
        {60, {QStringLiteral("gsm"), QStringLiteral("802-11-wireless")}, online(NetworkState::Link::wifi)},
        {50, {QStringLiteral("vpn"), QStringLiteral("cdma")}, online(NetworkState::Link::cellular)},
        {70, {QStringLiteral("bridge"), QString()}, online(NetworkState::Link::other)},
        {70, {}, online(NetworkState::Link::other)},
        {40, {QStringLiteral("802-3-ethernet")}, offline},
        {0, {QStringLiteral("802-3-ethernet")}, offline},
        {71, {QStringLiteral("802-3-ethernet")}, offline},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        // Three rows share the state 70, so a failure can be placed only with the types beside it.
        SCOPED_TRACE(row.types.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(NetworkManagerPathSource::pathState(row.state, row.types), row.expected);
    }
}

TEST(LinuxNetworkPathSource, choosesNetworkManagerWhenItIsOwnedOrActivatable)
{
    struct Row {
        const char* name;
        bool running;
        bool activatable;
        LinuxNetworkPathSource::Choice expected;
    };
    const Row rows[] = {
        {"running", true, false, LinuxNetworkPathSource::Choice::networkManager},
        {"activatable", false, true, LinuxNetworkPathSource::Choice::networkManager},
        {"absent", false, false, LinuxNetworkPathSource::Choice::netlink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An activatable name is known to the bus but has no owner yet. That alone is enough to
        // prefer NetworkManager to netlink.
        PrivateBus bus(row.activatable ? QStringList{nm} : QStringList{});
        ASSERT_TRUE(bus.isValid());
        if (row.running) {
            ASSERT_TRUE(bus.startTemplate(QStringLiteral("networkmanager"), nm));
        }
        // The source asks the private bus, so whether the machine itself runs NetworkManager has
        // no effect on the choice.
        LinuxNetworkPathSource source(bus.connection());
        std::vector<NetworkState> states;
        source.start([&](const NetworkState& state) { states.push_back(state); });
        // The bus is asked without blocking, so right after start nothing has been chosen yet.
        EXPECT_EQ(source.choice(), LinuxNetworkPathSource::Choice::none);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return source.choice() != LinuxNetworkPathSource::Choice::none; }, waitMilliseconds));
        EXPECT_EQ(source.choice(), row.expected);
        // Only this row has a mock with a state known in advance; in the others there is nothing
        // fixed to compare a report with.
        if (row.running) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty(); }, waitMilliseconds));
            // The stand-in's own state, not the machine's route table.
            EXPECT_EQ(states.front(), online(NetworkState::Link::other));
        }
        // Stopping undoes the choice as well, leaving it as it was before the bus had answered.
        source.stop();
        EXPECT_EQ(source.choice(), LinuxNetworkPathSource::Choice::none);
    }
}
