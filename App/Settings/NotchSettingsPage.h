#pragma once

#include <App/Settings/StripEditor/StripEditorModel.h>

#include <NotchKit/App/AppServices.h>

#include <HubDesign/Components/SettingsForm.h>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace Brimvale {

class IslandBehaviorSection;
class IslandPreviewStrip;
class IslandStripEditor;

// The "Notch" settings page: which screens show the island, when it stays quiet, how it behaves,
// which system events it announces and its top row. Every control stores its setting at once
// and follows changes made elsewhere; a control that matters only under another setting stays
// visible, disabled, with its value kept.
class NotchSettingsPage final : public HubDesign::SettingsPage {
    Q_OBJECT
public:
    // `services` must hold the registry and the island settings, and outlive the page. `strip`
    // reads the top row's status and lists the screens; by default the running machine's, timed by
    // the services' scheduler.
    explicit NotchSettingsPage(const NotchKit::AppServices& services, StripEditorModel::Environment strip = {},
                               QWidget* parent = nullptr);

    IslandPreviewStrip* previewStrip() const { return m_previewStrip; }
    QComboBox* displayModePicker() const { return m_displayMode; }
    QCheckBox* notificationOnlySwitch() const { return m_notificationOnly; }
    QCheckBox* hidesInFullscreenSwitch() const { return m_hidesInFullscreen; }
    IslandBehaviorSection* behaviorSection() const { return m_behavior; }
    QCheckBox* networkSwitch() const { return m_network; }
    HubDesign::SettingsSwitch* internetCheckSwitch() const { return m_internet; }
    QCheckBox* powerSwitch() const { return m_power; }
    QCheckBox* downloadsSwitch() const { return m_downloads; }
    QCheckBox* deviceUsageSwitch() const { return m_deviceUsage; }
    // Shown only while downloads are announced and the folder could not be read.
    HubDesign::SettingsRow* downloadsWarningRow() const { return m_downloadsWarning; }
    IslandStripEditor* stripEditor() const { return m_stripEditor; }

private:
    void sync();

    NotchKit::NotchSettings& m_settings;
    IslandPreviewStrip* m_previewStrip;
    QComboBox* m_displayMode;
    QCheckBox* m_notificationOnly;
    QCheckBox* m_hidesInFullscreen;
    IslandBehaviorSection* m_behavior;
    QCheckBox* m_network;
    HubDesign::SettingsSwitch* m_internet;
    QCheckBox* m_power;
    QCheckBox* m_downloads;
    QCheckBox* m_deviceUsage;
    HubDesign::SettingsRow* m_downloadsWarning;
    IslandStripEditor* m_stripEditor;
};

} // namespace Brimvale
