/*
 * Derives the network state from NetworkManager over D-Bus, without blocking on any call. start()
 * hooks the change signals and then reads the manager's properties; replies and signals both end
 * in applyManager(), which stores the state and the list of active connections and asks for each
 * type still unknown. deliverWhenKnown() holds the result back until every listed type has an
 * answer, then passes it on if it differs from the last one. A generation number, raised by stop()
 * and by each change of the service's owner, makes replies to earlier calls count for nothing.
 */
#include <NotchKit/SystemEvents/NetworkManagerPathSource.h>

#include <HubCore/Platform/DBus/NetworkManager.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>

namespace NotchKit {

namespace {

namespace NetworkManager = HubCore::NetworkManager;
using NetworkManager::activeConnectionInterface;
using NetworkManager::managerInterface;
using NetworkManager::managerPath;
// Bounds what a daemon can make us hold and ask about.
constexpr qsizetype maxActiveConnections = 64;

// A map nested in a reply can arrive converted or still as a raw D-Bus argument, so both forms are
// accepted. The signature is checked before the cast, since data from the bus may have another
// shape; anything else gives nullopt.
std::optional<QVariantMap> asVariantMap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    return qdbus_cast<QVariantMap>(argument);
}

// Takes the same two forms as asVariantMap(), here for a list of object paths. Nullopt means the
// value was no such list, while an empty result means there are no active connections.
std::optional<QStringList> asObjectPaths(const QVariant& value)
{
    QList<QDBusObjectPath> paths;
    if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        paths = value.value<QList<QDBusObjectPath>>();
    } else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("ao"))
            return std::nullopt;
        argument >> paths;
    } else {
        return std::nullopt;
    }
    QStringList result;
    // first() must not be asked for more than the list holds, hence the qMin: 3 paths give 3, and
    // 70 give the first 64.
    for (const QDBusObjectPath& path : paths.first(qMin(paths.size(), maxActiveConnections)))
        result << path.path();
    return result;
}

// A type that matches none of these, such as a VPN, still counts as a connection, but of kind
// other.
NetworkState::Link linkOfType(const QString& type)
{
    if (type == QLatin1String("802-3-ethernet"))
        return NetworkState::Link::ethernet;
    if (type == QLatin1String("802-11-wireless"))
        return NetworkState::Link::wifi;
    if (type == QLatin1String("gsm") || type == QLatin1String("cdma"))
        return NetworkState::Link::cellular;
    return NetworkState::Link::other;
}

} // namespace

// The manager's state alone decides between online and offline; the types only choose the link to
// show. Ethernet wins over wifi and wifi over cellular, whatever the order of the list: state 70
// with a VPN and a wireless connection gives wifi, and with no types at all gives other.
NetworkState NetworkManagerPathSource::pathState(quint32 managerState, const QStringList& types)
{
    // CONNECTED_LOCAL, CONNECTED_SITE, CONNECTED_GLOBAL; every other value, known or not, is offline.
    if (managerState != 50 && managerState != 60 && managerState != 70)
        return NetworkState{false, std::nullopt, false};
    NetworkState::Link best = NetworkState::Link::other;
    for (const NetworkState::Link link :
         {NetworkState::Link::ethernet, NetworkState::Link::wifi, NetworkState::Link::cellular}) {
        if (std::any_of(types.begin(), types.end(), [link](const QString& type) { return linkOfType(type) == link; })) {
            best = link;
            break;
        }
    }
    return NetworkState{true, best, true};
}

NetworkManagerPathSource::NetworkManagerPathSource(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
}

NetworkManagerPathSource::~NetworkManagerPathSource() { stop(); }

void NetworkManagerPathSource::start(Handler handler)
{
    // Starting again first removes the earlier hooks and watcher, so no signal is handled twice
    // and no old state reaches the new handler.
    stop();
    m_handler = std::move(handler);
    if (!m_bus.isConnected())
        return;
    // Hooked before the first read, so a change made while that read is under way is not missed.
    connectSignals(true);
    m_ownerWatcher = new QDBusServiceWatcher(NetworkManager::service, m_bus, QDBusServiceWatcher::WatchForOwnerChange,
                                             this);
    connect(m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // What the old daemon said is forgotten; its last state stands until the new one answers.
                ++m_generation;
                m_state.reset();
                m_activeConnections.clear();
                m_types.clear();
                // An empty new owner means the service has left the bus, so there is nobody to ask
                // until the next owner change. m_delivered is kept, so a new daemon that reports
                // the same state causes no second delivery.
                if (!newOwner.isEmpty())
                    readManager();
            });
    readManager();
}

void NetworkManagerPathSource::stop()
{
    // Calls still in flight carry the old number and are dropped when they finish.
    ++m_generation;
    // The watcher exists exactly while the signals are hooked, so it also tells whether there is
    // anything to undo. That makes a second stop(), or one before start(), harmless.
    if (m_ownerWatcher) {
        connectSignals(false);
        delete m_ownerWatcher;
        m_ownerWatcher = nullptr;
    }
    m_handler = {};
    m_state.reset();
    m_activeConnections.clear();
    m_types.clear();
    m_delivered.reset();
}

// Connecting and disconnecting go through the same three hooks, because a disconnect has to name
// the same path, interface and slot as its connect.
void NetworkManagerPathSource::connectSignals(bool connect)
{
    // Matching on the well-known name lets through only signals sent by its current owner.
    // NetworkManager sends the standard signal; older versions the one of each interface.
    const auto hook = [&](const QString& path, const QString& interfaceName) {
        const HubCore::DBusProxy object(m_bus, QString(NetworkManager::service), path, interfaceName);
        if (connect)
            object.connectSignal(QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged(QDBusMessage)));
        else
            object.disconnectSignal(QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged(QDBusMessage)));
    };
    // The path is left empty here and for active connections, whose objects come and go;
    // onPropertiesChanged() sorts the signals by path.
    hook(QString(), HubCore::MessageBus::propertiesInterface);
    hook(managerPath, managerInterface);
    hook(QString(), activeConnectionInterface);
}

// The reply goes through applyManager() like a signal does. An error, or a reply from an earlier
// generation, leaves everything as it was.
void NetworkManagerPathSource::readManager()
{
    auto* watcher = new QDBusPendingCallWatcher(NetworkManager::Properties(m_bus).getAll(managerInterface), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation = m_generation](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (generation != m_generation || finished->isError())
                    return;
                const QDBusMessage reply = finished->reply();
                if (reply.arguments().size() != 1)
                    return;
                if (const auto properties = asVariantMap(reply.arguments().constFirst()))
                    applyManager(*properties);
            });
}

// Fills in the type of one listed connection and then tries to deliver. Even a failed read stores
// a value, since a type left unset would hold back every delivery.
void NetworkManagerPathSource::readType(const QString& path)
{
    const QDBusPendingCall call =
        NetworkManager::Properties(m_bus, path).get(activeConnectionInterface, QStringLiteral("Type"));
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, generation = m_generation](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const auto known = m_types.find(path);
                // Besides stale replies this drops those for a connection no longer listed, and
                // those a signal or an earlier read has already answered.
                if (generation != m_generation || known == m_types.end() || known->second)
                    return;
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                const QVariant type = reply.isValid() ? reply.value().variant() : QVariant();
                // Gone before it answered, or a type that is no text: a connection not known.
                known->second = type.metaType() == QMetaType::fromType<QString>() ? type.toString() : QString();
                deliverWhenKnown();
            });
}

// A change signal carries only some of the properties, so a missing or wrongly typed one keeps its
// earlier value.
void NetworkManagerPathSource::applyManager(const QVariantMap& properties)
{
    const auto state = properties.constFind(QStringLiteral("State"));
    if (state != properties.constEnd() && state->metaType() == QMetaType::fromType<quint32>())
        m_state = state->toUInt();
    const auto active = properties.constFind(QStringLiteral("ActiveConnections"));
    if (active != properties.constEnd()) {
        if (const auto paths = asObjectPaths(*active))
            setActiveConnections(*paths);
    }
    deliverWhenKnown();
}

// Types already known are carried over, so only new connections are asked about: with A known as
// wifi, the list A, B reads just B. A type whose read is still pending is asked for again; the
// first answer is kept. Connections that left the list are forgotten.
void NetworkManagerPathSource::setActiveConnections(const QStringList& paths)
{
    std::map<QString, std::optional<QString>> types;
    for (const QString& path : paths) {
        const auto known = m_types.find(path);
        types.emplace(path, known != m_types.end() ? known->second : std::nullopt);
    }
    // The list and the map are replaced together, so each listed path has an entry in the map.
    m_activeConnections = paths;
    m_types = std::move(types);
    for (const auto& [path, type] : m_types) {
        if (!type)
            readType(path);
    }
}

void NetworkManagerPathSource::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    QString interfaceName = message.interface();
    std::optional<QVariantMap> changed;
    // The standard signal names the changed interface in its first argument and has the map
    // second. The older form has the map first, and its own interface is the one that changed.
    if (interfaceName == HubCore::MessageBus::propertiesInterface) {
        if (arguments.size() < 2 || arguments.at(0).metaType() != QMetaType::fromType<QString>())
            return;
        interfaceName = arguments.at(0).toString();
        changed = asVariantMap(arguments.at(1));
    } else if (!arguments.isEmpty()) {
        changed = asVariantMap(arguments.at(0));
    }
    if (!changed)
        return;
    if (message.path() == managerPath && interfaceName == managerInterface) {
        applyManager(*changed);
        return;
    }
    // What remains is a connection's own signal. It counts only for a listed path with a text
    // type, and may answer before the pending read does.
    const auto known = m_types.find(message.path());
    const auto type = changed->constFind(QStringLiteral("Type"));
    if (interfaceName != activeConnectionInterface || known == m_types.end() || type == changed->constEnd()
        || type->metaType() != QMetaType::fromType<QString>())
        return;
    known->second = type->toString();
    deliverWhenKnown();
}

void NetworkManagerPathSource::deliverWhenKnown()
{
    if (!m_state || !m_handler)
        return;
    QStringList types;
    for (const QString& path : m_activeConnections) {
        const std::optional<QString>& type = m_types.at(path);
        // One unanswered type is enough to wait; its answer calls this method again.
        if (!type)
            return;
        types << *type;
    }
    const NetworkState state = pathState(*m_state, types);
    // An empty m_delivered equals no state, so the first result after start() is passed on.
    if (m_delivered == state)
        return;
    m_delivered = state;
    // The handler may call stop() or start(), which replace m_handler; the copy keeps the running
    // function alive.
    const Handler handler = m_handler;
    handler(state);
}

} // namespace NotchKit
