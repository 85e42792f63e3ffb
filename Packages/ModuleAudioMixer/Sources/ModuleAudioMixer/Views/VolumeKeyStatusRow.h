#pragma once

#include <QWidget>

namespace HubDesign {
class SettingsRow;
}

namespace ModuleAudioMixer {

class VolumeKeyControl;

// Explains a volume-key takeover that cannot run; nothing while it is off or active.
class VolumeKeyStatusRow : public QWidget {
    Q_OBJECT
public:
    // The control must outlive the row.
    explicit VolumeKeyStatusRow(VolumeKeyControl& volumeKeys, QWidget* parent = nullptr);

    HubDesign::SettingsRow* row() const { return m_row; }
    QWidget* allowButton() const { return m_allow; }

private:
    void update();

    VolumeKeyControl& m_volumeKeys;
    HubDesign::SettingsRow* m_row;
    QWidget* m_allow;
};

} // namespace ModuleAudioMixer
