#include <ModuleDevices/Models/DevicesSettings.h>

namespace ModuleDevices {

DevicesSettings::DevicesSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    m_announcesConnections = read(announcesConnectionsKey(), true);
    m_announcesDisconnections = read(announcesDisconnectionsKey(), false);
    m_announcesLowBattery = read(announcesLowBatteryKey(), true);
    m_showsHeadphonesNextToNotch = read(showsHeadphonesNextToNotchKey(), false);
}

bool DevicesSettings::read(const QString& key, bool fallback)
{
    const auto value = m_defaults.boolValue(key);
    if (!value && m_defaults.contains(key))
        m_unreadableKeys.insert(key);
    return value.value_or(fallback);
}

void DevicesSettings::setAnnouncesConnections(bool on)
{
    assign(m_announcesConnections, announcesConnectionsKey(), on);
}

void DevicesSettings::setAnnouncesDisconnections(bool on)
{
    assign(m_announcesDisconnections, announcesDisconnectionsKey(), on);
}

void DevicesSettings::setAnnouncesLowBattery(bool on) { assign(m_announcesLowBattery, announcesLowBatteryKey(), on); }

void DevicesSettings::setShowsHeadphonesNextToNotch(bool on)
{
    assign(m_showsHeadphonesNextToNotch, showsHeadphonesNextToNotchKey(), on);
}

void DevicesSettings::assign(bool& field, const QString& key, bool on)
{
    const bool changedValue = field != on;
    field = on;
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, QStringLiteral("devices"));
    m_defaults.setBool(key, on);
    if (changedValue)
        Q_EMIT changed();
}

} // namespace ModuleDevices
