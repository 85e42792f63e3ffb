/*
 * Keeps what a test needs to know about command line clients on a bus: the signature and content
 * of each status signal, and the names of clients that have left. Both come in through slots, so
 * the lists grow only while the test runs an event loop. Check isListening() before starting a
 * client.
 */
#pragma once

#include <App/StatusBoard/StatusBusAddress.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

// Listens on a bus for the status signal and for clients leaving the bus. A client's signals
// are routed before its departure, so once it has left, everything it sent has arrived.
class StatusSignalRecorder : public QObject {
    Q_OBJECT

public:
    explicit StatusSignalRecorder(QDBusConnection connection) : m_connection(std::move(connection))
    {
        using namespace Brimvale;
        // The empty service name accepts the signal from any sender, since a client's bus name is
        // not known beforehand. Listening counts as successful only if both subscriptions are.
        m_listening = m_connection.connect(QString(), StatusBusAddress::objectPath, StatusBusAddress::interfaceName,
                                           StatusBusAddress::signalName, this, SLOT(record(QDBusMessage)))
                      && m_connection.connect(
                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                          SLOT(nameOwnerChanged(QString, QString, QString)));
    }

    bool isListening() const { return m_listening; }

    QStringList signatures;
    QList<QVariantMap> received;
    QStringList departed;

private slots:
    void record(const QDBusMessage& message)
    {
        // The signature is kept for every signal, the content only when there is exactly one
        // argument, so a malformed signal still shows up in `signatures`.
        signatures << message.signature();
        if (message.arguments().size() == 1)
            received << qdbus_cast<QVariantMap>(message.arguments().constFirst());
    }

    void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
    {
        // Names starting with a colon belong to connections; others are skipped, so giving up a
        // service name is not a departure. For instance (":1.7", ":1.7", "") is recorded, while
        // (":1.7", "", ":1.7") is an arrival and is not. The recorder's own connection is left
        // out.
        if (name.startsWith(QLatin1Char(':')) && !oldOwner.isEmpty() && newOwner.isEmpty()
            && name != m_connection.baseService())
            departed << name;
    }

private:
    QDBusConnection m_connection;
    bool m_listening = false;
};
