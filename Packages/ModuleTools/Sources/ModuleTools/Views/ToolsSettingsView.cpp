/*
 * Builds two settings sections with one switch each and keeps the switches and the settings object
 * in step both ways. A click writes to the settings, and a change signal from the settings sets
 * the switch again, so changes made elsewhere show up too. The display switch also notifies
 * keep-awake.
 */
#include <ModuleTools/Views/ToolsSettingsView.h>

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/KeepAwake.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QVBoxLayout>

namespace ModuleTools {

ToolsSettingsView::ToolsSettingsView(ToolsSettings& settings, KeepAwake& keepAwake, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));

    auto* focus = new HubDesign::SettingsSection(tr("Focus"), {}, this);
    auto* sound = new HubDesign::SettingsSwitch(tr("Play a sound when time is up"), {}, focus);
    focus->addWidget(sound);
    layout->addWidget(focus);

    auto* awake = new HubDesign::SettingsSection(tr("Keep Awake"),
                                                 tr("Closing the lid still puts the computer to sleep."), this);
    auto* display = new HubDesign::SettingsSwitch(
        tr("Keep the display on too"), tr("When off, only the computer stays awake and the display can still go dark."),
        awake);
    awake->addWidget(display);
    layout->addWidget(awake);

    m_sound = sound->toggle();
    m_display = display->toggle();
    // Sets the stored values before any connection exists.
    m_sound->setChecked(settings.playsSoundWhenFocusEnds());
    m_display->setChecked(settings.keepsDisplayOn());
    // Listens to clicked, which setChecked does not emit, so updating a switch from the settings
    // never writes back. The lambdas hold the settings and keep-awake by reference, so both must
    // outlive the view.
    connect(m_sound, &QCheckBox::clicked, this, [&settings](bool on) { settings.setPlaysSoundWhenFocusEnds(on); });
    connect(m_display, &QCheckBox::clicked, this, [&settings, &keepAwake](bool on) {
        // Stored first, so the new hold is asked for with the new kind.
        settings.setKeepsDisplayOn(on);
        keepAwake.settingsChanged();
    });
    connect(&settings, &ToolsSettings::playsSoundWhenFocusEndsChanged, this,
            [this, &settings] { m_sound->setChecked(settings.playsSoundWhenFocusEnds()); });
    // Only redraws the switch; keep-awake is told in the click handler alone.
    connect(&settings, &ToolsSettings::keepsDisplayOnChanged, this,
            [this, &settings] { m_display->setChecked(settings.keepsDisplayOn()); });
}

} // namespace ModuleTools
