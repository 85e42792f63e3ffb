#pragma once

#include <QDBusConnection>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace HubCore {

// One property of one object on the bus, read once with Properties.Get and then followed through
// PropertiesChanged, heard only from the service name's current owner. A new owner is read again;
// an owner leaving the bus is serviceLost(). A value of another type than `type` is dropped as if
// never sent, and a change that comes before a read's answer wins over that answer.
class DBusPropertyWatch final : public QObject {
    Q_OBJECT
public:
    DBusPropertyWatch(QDBusConnection bus, QString service, QString path, QString interfaceName, QString property,
                      QMetaType type, QObject* parent = nullptr);

    // Starts listening, then reads; does nothing the second time or without a connected bus.
    void start();
    // A newer value came another way: the answer to the read under way is older news.
    void discardPendingRead();

Q_SIGNALS:
    void valueChanged(const QVariant& value);
    void serviceLost();

private Q_SLOTS:
    void onPropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                             const QStringList& invalidatedProperties);

private:
    void read();

    QDBusConnection m_bus;
    const QString m_service;
    const QString m_path;
    const QString m_interface;
    const QString m_property;
    const QMetaType m_type;
    QDBusServiceWatcher* m_ownerWatcher = nullptr;
    // Only the answer to the latest read counts, and only while nothing newer has been heard.
    quint64 m_readNumber = 0;
    bool m_readOvertaken = false;
};

} // namespace HubCore
