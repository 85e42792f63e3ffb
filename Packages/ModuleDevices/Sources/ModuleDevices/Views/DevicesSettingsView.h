#pragma once

#include <QWidget>

class QCheckBox;

namespace HubDesign {
class SettingsSection;
}

namespace ModuleDevices {

class DevicesSettings;

// The devices module's settings: which events show in the island, and whether headphones sit
// next to the camera. Each switch follows and edits one stored setting.
class DevicesSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit DevicesSettingsView(DevicesSettings& settings, QWidget* parent = nullptr);

    // "20%" in the current locale.
    static QString lowLevel();

    QCheckBox* connectionsSwitch() const { return m_connections; }
    QCheckBox* disconnectionsSwitch() const { return m_disconnections; }
    QCheckBox* lowBatterySwitch() const { return m_lowBattery; }
    QCheckBox* headphonesSwitch() const { return m_headphones; }
    HubDesign::SettingsSection* islandSection() const { return m_island; }
    HubDesign::SettingsSection* notchSection() const { return m_notch; }

private:
    void sync();

    DevicesSettings& m_settings;
    HubDesign::SettingsSection* m_island;
    HubDesign::SettingsSection* m_notch;
    QCheckBox* m_connections;
    QCheckBox* m_disconnections;
    QCheckBox* m_lowBattery;
    QCheckBox* m_headphones;
};

} // namespace ModuleDevices
