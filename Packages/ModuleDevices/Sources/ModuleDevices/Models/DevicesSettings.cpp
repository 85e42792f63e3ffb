/*
 * Keeps four Boolean switches in memory on top of a key-value store. The constructor copies each
 * stored value into its field, the getters answer from those fields, and the setters go through
 * assign(), which hands setting and field to HubCore and signals a change.
 */
#include <ModuleDevices/Models/DevicesSettings.h>

namespace ModuleDevices {

namespace {
const QString logCategory = QStringLiteral("devices");
} // namespace

DevicesSettings::DevicesSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_announcesConnectionsSetting(defaults, announcesConnectionsKey(), logCategory, true)
    , m_announcesDisconnectionsSetting(defaults, announcesDisconnectionsKey(), logCategory, false)
    , m_announcesLowBatterySetting(defaults, announcesLowBatteryKey(), logCategory, true)
    , m_showsHeadphonesNextToNotchSetting(defaults, showsHeadphonesNextToNotchKey(), logCategory, false)
{
    // These reads replace the fields' initial values from the class, so the defaults that count
    // are those given to the Setting objects above. No changed() comes from construction.
    m_announcesConnections = m_announcesConnectionsSetting.read();
    m_announcesDisconnections = m_announcesDisconnectionsSetting.read();
    m_announcesLowBattery = m_announcesLowBatterySetting.read();
    m_showsHeadphonesNextToNotch = m_showsHeadphonesNextToNotchSetting.read();
}

void DevicesSettings::setAnnouncesConnections(bool on)
{
    assign(m_announcesConnectionsSetting, m_announcesConnections, on);
}

void DevicesSettings::setAnnouncesDisconnections(bool on)
{
    assign(m_announcesDisconnectionsSetting, m_announcesDisconnections, on);
}

void DevicesSettings::setAnnouncesLowBattery(bool on)
{
    assign(m_announcesLowBatterySetting, m_announcesLowBattery, on);
}

void DevicesSettings::setShowsHeadphonesNextToNotch(bool on)
{
    assign(m_showsHeadphonesNextToNotchSetting, m_showsHeadphonesNextToNotch, on);
}

// The types cannot catch a mismatched pair: each setter must pass the setting and the field of the
// same switch.
void DevicesSettings::assign(HubCore::Setting<bool>& setting, bool& field, bool on)
{
    if (setting.assign(field, on))
        Q_EMIT changed();
}

} // namespace ModuleDevices
