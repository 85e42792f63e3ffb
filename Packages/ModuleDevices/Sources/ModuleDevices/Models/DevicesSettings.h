#pragma once

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QString>

namespace ModuleDevices {

// The devices module's four stored switches: which device events become peeks, and whether
// headphones sit beside the camera. Each key is read once at creation (a missing key or a value
// that is no Boolean reads as the default); every assignment writes its key. Main thread only.
class DevicesSettings : public QObject {
    Q_OBJECT
public:
    static QString announcesConnectionsKey() { return QStringLiteral("devices.announcesConnections"); }
    static QString announcesDisconnectionsKey() { return QStringLiteral("devices.announcesDisconnections"); }
    static QString announcesLowBatteryKey() { return QStringLiteral("devices.announcesLowBattery"); }
    static QString showsHeadphonesNextToNotchKey() { return QStringLiteral("devices.showsHeadphonesNextToNotch"); }

    // The store must outlive the settings.
    explicit DevicesSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    bool announcesConnections() const { return m_announcesConnections; }
    bool announcesDisconnections() const { return m_announcesDisconnections; }
    bool announcesLowBattery() const { return m_announcesLowBattery; }
    bool showsHeadphonesNextToNotch() const { return m_showsHeadphonesNextToNotch; }

    // Each writes its key on every call and emits changed() only when the value changed.
    void setAnnouncesConnections(bool on);
    void setAnnouncesDisconnections(bool on);
    void setAnnouncesLowBattery(bool on);
    void setShowsHeadphonesNextToNotch(bool on);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void changed();

private:
    void assign(HubCore::Setting<bool>& setting, bool& field, bool on);

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<bool> m_announcesConnectionsSetting;
    HubCore::Setting<bool> m_announcesDisconnectionsSetting;
    HubCore::Setting<bool> m_announcesLowBatterySetting;
    HubCore::Setting<bool> m_showsHeadphonesNextToNotchSetting;
    bool m_announcesConnections = true;
    bool m_announcesDisconnections = false;
    bool m_announcesLowBattery = true;
    bool m_showsHeadphonesNextToNotch = false;
};

} // namespace ModuleDevices
