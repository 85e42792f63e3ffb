#pragma once

#include <HubDesign/Components/SettingsForm.h>

class QComboBox;
class QLabel;

namespace NotchKit {
class NotchSettings;
}

namespace Brimvale {

// The "Behavior" section of the Notch page: how the island opens, how long it waits on hover,
// how it moves, and a notice while a Focus filter quiets it. Every picker stores its choice at
// once; the section follows changes made elsewhere (the Focus filter's) at once too.
class IslandBehaviorSection final : public HubDesign::SettingsSection {
    Q_OBJECT
public:
    explicit IslandBehaviorSection(NotchKit::NotchSettings& settings, QWidget* parent = nullptr);

    QComboBox* openTriggerPicker() const { return m_openTrigger; }
    QComboBox* hoverDelayPicker() const { return m_hoverDelay; }
    QComboBox* motionStylePicker() const { return m_motionStyle; }
    // Shown only while a Focus filter holds the island back.
    HubDesign::SettingsRow* focusNoticeRow() const { return m_focusRow; }
    QLabel* focusLevelLabel() const { return m_focusLevel; }

private:
    void sync();

    NotchKit::NotchSettings& m_settings;
    QComboBox* m_openTrigger;
    QComboBox* m_hoverDelay;
    HubDesign::SettingsRow* m_hoverDelayRow;
    QComboBox* m_motionStyle;
    HubDesign::SettingsRow* m_focusRow;
    QLabel* m_focusLevel;
};

} // namespace Brimvale
