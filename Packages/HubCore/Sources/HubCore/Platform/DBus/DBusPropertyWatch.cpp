/*
 * Follows one D-Bus property by combining an asynchronous read with the change signal. start()
 * connects the signal, then watches the service's owner, then sends the first read; a new owner
 * triggers another read. Answers and signals both end in valueChanged, and m_readNumber with
 * m_readOvertaken decides whether an answer still counts when it arrives.
 */
#include <HubCore/Platform/DBus/DBusPropertyWatch.h>

#include <HubCore/Platform/DBus/MessageBus.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace HubCore {

DBusPropertyWatch::DBusPropertyWatch(QDBusConnection bus, QString service, QString path, QString interfaceName,
                                     QString property, QMetaType type, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_service(std::move(service))
    , m_path(std::move(path))
    , m_interface(std::move(interfaceName))
    , m_property(std::move(property))
    , m_type(type)
{
}

void DBusPropertyWatch::start()
{
    // The owner watcher doubles as the mark of having started. Without a connected bus it stays
    // null, so a later start() can still succeed.
    if (m_ownerWatcher || !m_bus.isConnected())
        return;
    // A match on the well-known name lets through only signals from the name's current owner.
    // Listening before reading, so a change between the read and its answer is not lost.
    MessageBus::Properties(m_bus, m_service, m_path)
        .connectChanged(this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_ownerWatcher = new QDBusServiceWatcher(m_service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means the name has left the bus. The read under way is
                // dropped first, so its answer cannot report a value after serviceLost().
                if (newOwner.isEmpty()) {
                    discardPendingRead();
                    Q_EMIT serviceLost();
                } else {
                    read();
                }
            });
    read();
}

void DBusPropertyWatch::discardPendingRead() { m_readOvertaken = true; }

void DBusPropertyWatch::read()
{
    // With read 1 still unanswered, a new owner starts read 2; answer 1 then carries number 1
    // against m_readNumber 2 and is dropped, although m_readOvertaken has been reset.
    const quint64 number = ++m_readNumber;
    m_readOvertaken = false;
    const MessageBus::Properties properties(m_bus, m_service, m_path);
    auto* watcher = new QDBusPendingCallWatcher(properties.get(m_interface, m_property), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, number](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        // No owner, or no such property: nothing is known, and nothing is reported.
        if (!reply.isValid() || number != m_readNumber || m_readOvertaken)
            return;
        const QVariant value = reply.value().variant();
        if (value.metaType() == m_type)
            Q_EMIT valueChanged(value);
    });
}

void DBusPropertyWatch::onPropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                                            const QStringList&)
{
    if (interfaceName != m_interface)
        return;
    // A property listed as invalidated without a value is not looked at, so it causes neither a
    // report nor a new read.
    const auto found = changedProperties.constFind(m_property);
    if (found == changedProperties.constEnd() || found->metaType() != m_type)
        return;
    discardPendingRead();
    Q_EMIT valueChanged(*found);
}

} // namespace HubCore
