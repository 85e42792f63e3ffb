/*
 * Watches the daemon's ActiveProfile property and reports low power mode as true for "power-saver"
 * and false for any other profile.
 */
#include <HubCore/Presence/PowerProfilesPresenceSource.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>
#include <HubCore/Platform/DBus/PowerProfiles.h>

namespace HubCore {

PowerProfilesPresenceSource::PowerProfilesPresenceSource(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void PowerProfilesPresenceSource::start(Report report)
{
    m_report = std::move(report);
    // Without a bus no watch is made and nothing is reported, so the receiver keeps its own
    // default.
    if (!m_bus.isConnected())
        return;
    m_activeProfile = new DBusPropertyWatch(m_bus, PowerProfiles::service, PowerProfiles::path,
                                            PowerProfiles::interfaceName, QStringLiteral("ActiveProfile"),
                                            QMetaType::fromType<QString>(), this);
    connect(m_activeProfile, &DBusPropertyWatch::valueChanged, this,
            [this](const QVariant& profile) { reportLowPower(profile.toString() == QStringLiteral("power-saver")); });
    // Without this, a daemon that leaves while in "power-saver" would leave low power mode on.
    connect(m_activeProfile, &DBusPropertyWatch::serviceLost, this, [this] { reportLowPower(false); });
    m_activeProfile->start();
}

void PowerProfilesPresenceSource::reportLowPower(bool lowPower)
{
    if (m_report)
        m_report(PresenceFlag::lowPowerMode, lowPower);
}

} // namespace HubCore
