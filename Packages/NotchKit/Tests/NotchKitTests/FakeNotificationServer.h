/*
 * Stands in for the desktop's notification service, so a test can see what a client sends over
 * D-Bus. The constructor puts the object and its name on the bus and isRegistered() tells whether
 * that worked. Calls then arrive in Notify, which answers with an id or, while `refuses` is on,
 * with an error.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification server on its own connection to the test's bus. It records every Notify,
// answers with increasing ids, and can be told to refuse.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One accepted Notify: its arguments except the icon, and the id it was answered with.
    struct Call {
        QString appName;
        uint replacesID;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
        uint answeredID;
    };

    FakeNotificationServer(const QDBusConnection& connection, QStringList capabilities)
        : m_connection(connection)
        , m_capabilities(std::move(capabilities))
    {
        // Stops at the first step that fails. The object goes up before the name, so a client that
        // sees the name appear finds something to call; the destructor undoes the two in the
        // opposite order.
        m_registered = m_connection.isConnected()
                       && m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                                      QDBusConnection::ExportAllSlots)
                       && m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    ~FakeNotificationServer() override
    {
        m_connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_connection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    bool isRegistered() const { return m_registered; }

    std::vector<Call> calls;
    bool refuses = false;

public Q_SLOTS:
    QStringList GetCapabilities() { return m_capabilities; }

    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(appIcon);
        if (refuses) {
            // The error takes the place of the normal reply, so the 0 returned next is not sent. A
            // refused call is not recorded and uses up no id.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused by the test"));
            return 0;
        }
        // A replacement keeps the id it names, and 0 asks for a new one. Calls replacing 0, 0, 1
        // and 0 are answered with 1, 2, 1 and 3.
        const uint id = replacesID != 0 ? replacesID : ++m_lastID;
        calls.push_back({appName, replacesID, summary, body, actions, hints, expireTimeout, id});
        return id;
    }

private:
    QDBusConnection m_connection;
    QStringList m_capabilities;
    bool m_registered = false;
    uint m_lastID = 0;
};
