#pragma once

#include <NotchKit/State/SystemNotifying.h>

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <deque>

namespace NotchKit {

// System notifications through org.freedesktop.Notifications. Every bus call is asynchronous
// with a short timeout, so a slow or hung server never blocks the main thread. No server on
// the bus means notifications are not allowed: the delivery is skipped quietly.
class DBusSystemNotifier final : public QObject, public SystemNotifying {
    Q_OBJECT
public:
    explicit DBusSystemNotifier(QObject* parent = nullptr);
    explicit DBusSystemNotifier(const QDBusConnection& connection, QObject* parent = nullptr);

    void deliver(const QString& title, const std::optional<QString>& message, const QString& identifier) override;

    static constexpr int callTimeoutMilliseconds = 3000;
    // Server ids kept for replacing; the oldest identifiers are forgotten beyond this.
    static constexpr int rememberedIdentifiers = 256;

Q_SIGNALS:
    // Nothing more is on its way to the bus for this identifier (shown, skipped or failed).
    void deliveryEnded(const QString& identifier);

private:
    struct Request {
        QString title;
        std::optional<QString> message;
    };
    struct Slot {
        quint32 serverID = 0;
        bool busy = false;
        // Only the newest waits: it would replace anything older anyway.
        std::optional<Request> next;
    };

    void start(const QString& identifier, const Request& request);
    void notify(const QString& identifier, const Request& request, bool bodyIsMarkup);
    void finish(const QString& identifier);
    void forgetOldIdentifiers();

    QDBusConnection m_connection;
    QHash<QString, Slot> m_slots;
    std::deque<QString> m_order;
};

} // namespace NotchKit
