#pragma once

#include <HubCore/Presence/PresenceSource.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace HubCore {

// power-profiles-daemon on the system bus: the "power-saver" profile is Low Power Mode. Without
// the daemon (or once it leaves) the system does not save power.
class PowerProfilesPresenceSource final : public QObject, public PresenceSource {
    Q_OBJECT
public:
    explicit PowerProfilesPresenceSource(QDBusConnection bus, QObject* parent = nullptr);
    void start(Report report) override;

private Q_SLOTS:
    void onPropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                             const QStringList& invalidatedProperties);

private:
    void readProfile();
    void reportProfile(const QVariant& profile);

    QDBusConnection m_bus;
    Report m_report;
    QDBusServiceWatcher* m_watcher = nullptr;
};

} // namespace HubCore
