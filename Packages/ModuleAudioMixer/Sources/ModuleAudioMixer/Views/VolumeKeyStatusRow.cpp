/*
 * Shows one settings row whose text follows the state of the volume-key control. The constructor
 * builds the row once, and update() then rewrites and shows or hides it, first directly and later
 * on each stateChanged. The button only asks for the permission; its answer reaches the row
 * through the control's state.
 */
#include <ModuleAudioMixer/Views/VolumeKeyStatusRow.h>

#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace ModuleAudioMixer {

VolumeKeyStatusRow::VolumeKeyStatusRow(VolumeKeyControl& volumeKeys, QWidget* parent)
    : QWidget(parent)
    , m_volumeKeys(volumeKeys)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* allow = new QPushButton(QCoreApplication::translate("VolumeKeyStatusRow", "Allow Access…"));
    m_allow = allow;
    connect(allow, &QPushButton::clicked, this, [this] {
        // The result is dropped on purpose of the flow here: the row changes only when the control
        // reports a new state.
        HubCore::PermissionCenter::request(HubCore::HubPermission::accessibility, this,
                                           [](HubCore::PermissionStatus) {});
    });
    m_row = new HubDesign::SettingsRow(QString(), QString(), allow);
    m_row->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), HubDesign::color(HubDesign::HubStatus::warning));
    layout->addWidget(m_row);
    connect(&m_volumeKeys, &VolumeKeyControl::stateChanged, this, [this] { update(); });
    update();
}

// Hides QWidget::update() by name: calling it on this class refreshes the texts and visibility and
// is not a plain repaint request.
void VolumeKeyStatusRow::update()
{
    switch (m_volumeKeys.state()) {
    case VolumeKeyControl::State::needsAccess:
        m_row->setTitle(QCoreApplication::translate("VolumeKeyStatusRow", "The X11 display is needed"));
        m_row->setDescription(QCoreApplication::translate(
            "VolumeKeyStatusRow", "Until it can be reached, the desktop shows its own indicator. This turns on by "
                                  "itself once it can."));
        m_allow->setVisible(true);
        setVisible(true);
        break;
    case VolumeKeyControl::State::unavailable:
        m_row->setTitle(QCoreApplication::translate("VolumeKeyStatusRow", "The volume keys could not be taken over"));
        m_row->setDescription(QCoreApplication::translate(
            "VolumeKeyStatusRow", "The desktop keeps handling them. Turn the setting off and on again to retry."));
        // Access is not what is lacking in this state, so the button goes; needsAccess must set it
        // visible again, as the same row serves both.
        m_allow->setVisible(false);
        setVisible(true);
        break;
    case VolumeKeyControl::State::off:
    // The whole widget is hidden, not just its row, so a surrounding layout gives it no space.
    case VolumeKeyControl::State::active: setVisible(false); break;
    }
}

} // namespace ModuleAudioMixer
