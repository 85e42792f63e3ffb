/*
 * Sends notifications over D-Bus in two asynchronous steps: it asks the server for its
 * capabilities, then sends the text in a form that suits them. Each identifier has a slot with the
 * server's id for its last notification, so a new delivery replaces the old one, and a busy flag
 * that keeps deliveries for it in sequence. start() sets the flag, and each outcome leads to
 * finish(), which starts the waiting request or emits deliveryEnded().
 */
#include <NotchKit/State/DBusSystemNotifier.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/Notifications.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace NotchKit {

namespace {

// No server (or no bus) is the Linux form of "notifications not allowed", not a failure.
bool meansNoServer(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::Disconnected
           || error.name() == HubCore::MessageBus::nameHasNoOwnerError;
}

void logFailure(const QDBusError& error)
{
    qCCritical(HubCore::HubLog::logger(QStringLiteral("notifications"))).noquote()
        << QStringLiteral("Could not deliver a notification: %1").arg(HubCore::HubLog::privateValue(error.message()));
}

} // namespace

DBusSystemNotifier::DBusSystemNotifier(QObject* parent) : DBusSystemNotifier(QDBusConnection::sessionBus(), parent) {}

DBusSystemNotifier::DBusSystemNotifier(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
{
}

void DBusSystemNotifier::deliver(const QString& title, const std::optional<QString>& message, const QString& identifier)
{
    // An identifier joins the order once, on first use; delivering to it again does not make it
    // younger.
    if (!m_slots.contains(identifier)) {
        m_slots.insert(identifier, Slot{});
        m_order.push_back(identifier);
        forgetOldIdentifiers();
    }
    // One delivery per identifier at a time, so the next one knows the server id to replace.
    Slot& slot = m_slots[identifier];
    // Three quick deliveries send the first and the third: the second is overwritten while it
    // waits.
    if (slot.busy) {
        slot.next = Request{title, message};
        return;
    }
    start(identifier, Request{title, message});
}

void DBusSystemNotifier::start(const QString& identifier, const Request& request)
{
    // Set before any call goes out, so a delivery arriving meanwhile waits in the slot.
    m_slots[identifier].busy = true;
    if (!m_connection.isConnected()) {
        // No bus at all gives no pending call to watch; end on a later turn like any other skip.
        QMetaObject::invokeMethod(
            this, [this, identifier] { finish(identifier); }, Qt::QueuedConnection);
        return;
    }
    const QDBusPendingCall call = HubCore::Notifications::Server(m_connection)
                                      .getCapabilities({.timeoutMs = callTimeoutMilliseconds, .autoStart = true});
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    // The identifier and request are captured by value, as the caller's references may be gone
    // when the reply comes. With `this` as context, no reply reaches a destroyed notifier.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, identifier, request] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            if (!meansNoServer(reply.error()))
                logFailure(reply.error());
            finish(identifier);
            return;
        }
        // Whether the body needs escaping depends on the server, hence the capabilities call
        // before each notification.
        notify(identifier, request, reply.value().contains(QStringLiteral("body-markup")));
    });
}

void DBusSystemNotifier::notify(const QString& identifier, const Request& request, bool bodyIsMarkup)
{
    // The bus may have dropped since the first call. This already runs on a later turn, so
    // finish() can be called directly.
    if (!m_connection.isConnected()) {
        finish(identifier);
        return;
    }
    QString body = request.message.value_or(QString());
    // Escaping makes a server that reads markup show characters such as < as typed; other servers
    // get the plain text, or they would show the escapes.
    if (bodyIsMarkup)
        body = body.toHtmlEscaped();
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), HubCore::BundleInfo::identifier()},
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
    };
    // A server id of 0 asks for a new notification, another value replaces that one. The timeout
    // of -1 leaves the display time to the server.
    const QDBusPendingCall call = HubCore::Notifications::Server(m_connection)
                                      .notify(QStringLiteral("Brimvale"), m_slots.value(identifier).serverID, QString(),
                                              request.title, body, QStringList(), hints, qint32(-1),
                                              {.timeoutMs = callTimeoutMilliseconds, .autoStart = true});
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, identifier] {
        watcher->deleteLater();
        const QDBusPendingReply<quint32> reply = *watcher;
        // A failed call keeps the earlier server id, so the next delivery still tries to replace
        // that notification.
        if (reply.isError())
            logFailure(reply.error());
        else if (auto it = m_slots.find(identifier); it != m_slots.end())
            it->serverID = reply.value();
        finish(identifier);
    });
}

void DBusSystemNotifier::finish(const QString& identifier)
{
    auto it = m_slots.find(identifier);
    if (it == m_slots.end())
        return;
    it->busy = false;
    if (it->next) {
        // Taken out before start(), which marks the slot busy again. deliveryEnded() is held back
        // until no request waits.
        const Request next = *it->next;
        it->next.reset();
        start(identifier, next);
        return;
    }
    Q_EMIT deliveryEnded(identifier);
}

void DBusSystemNotifier::forgetOldIdentifiers()
{
    // A busy slot at the front stops the trimming, since removing it would lose its waiting
    // request and the id to come. The count can therefore pass the limit until a later new
    // identifier trims again.
    while (m_order.size() > static_cast<std::size_t>(rememberedIdentifiers)) {
        const auto it = m_slots.constFind(m_order.front());
        if (it != m_slots.constEnd() && it->busy)
            break;
        m_slots.remove(m_order.front());
        m_order.pop_front();
    }
}

} // namespace NotchKit
