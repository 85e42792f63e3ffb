/*
 * Passes the screen saver's active state on as the displaysAsleep flag, once start() has
 * subscribed to its change signal.
 */
#include <HubCore/Presence/ScreenSaverPresenceSource.h>

#include <HubCore/Platform/DBus/ScreenSaver.h>

namespace HubCore {

ScreenSaverPresenceSource::ScreenSaverPresenceSource(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

void ScreenSaverPresenceSource::start(Report report)
{
    m_report = std::move(report);
    if (!m_bus.isConnected())
        return;
    // Only changes are subscribed to; the state at start isn't asked for here.
    ScreenSaver::Proxy(m_bus).connectActiveChanged(this, SLOT(onActiveChanged(bool)));
}

void ScreenSaverPresenceSource::onActiveChanged(bool active)
{
    if (m_report)
        m_report(PresenceFlag::displaysAsleep, active);
}

} // namespace HubCore
