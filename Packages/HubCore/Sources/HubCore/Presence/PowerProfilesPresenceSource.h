#pragma once

#include <HubCore/Presence/PresenceSource.h>

#include <QDBusConnection>
#include <QObject>

namespace HubCore {

class DBusPropertyWatch;

// power-profiles-daemon on the system bus: the "power-saver" profile is Low Power Mode. Without
// the daemon (or once it leaves) the system does not save power.
class PowerProfilesPresenceSource final : public QObject, public PresenceSource {
    Q_OBJECT
public:
    explicit PowerProfilesPresenceSource(QDBusConnection bus, QObject* parent = nullptr);
    void start(Report report) override;

private:
    void reportLowPower(bool lowPower);

    QDBusConnection m_bus;
    Report m_report;
    DBusPropertyWatch* m_activeProfile = nullptr;
};

} // namespace HubCore
