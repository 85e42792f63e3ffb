/*
 * Builds a form of two sections whose four switches are tied both ways to the settings object. A
 * toggle by the user goes through the connection made in addSwitch to a setter; a change of the
 * settings comes back through sync, which re-reads each value and sets the switches with their
 * signals blocked. The settings are held by reference and not owned.
 */
#include <ModuleDevices/Views/DevicesSettingsView.h>

#include <ModuleDevices/Models/DevicesSettings.h>

#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ModuleDevices {

namespace {

// The two member pointers let one helper serve each setting: `read` gives the starting state,
// `write` receives every later toggle.
QCheckBox* addSwitch(HubDesign::SettingsSection* section, const QString& title, const QString& description,
                     bool (DevicesSettings::*read)() const, void (DevicesSettings::*write)(bool),
                     DevicesSettings& settings)
{
    auto* row = new HubDesign::SettingsSwitch(title, description, section);
    section->addWidget(row);
    QCheckBox* toggle = row->toggle();
    // Set before the connection below exists, so that filling in the starting value does not write
    // it back.
    toggle->setChecked((settings.*read)());
    // `write` is copied into the lambda because the parameter is gone when a toggle arrives. With
    // the settings as context, the connection ends when either side is destroyed.
    QObject::connect(toggle, &QCheckBox::toggled, &settings, [&settings, write](bool on) { (settings.*write)(on); });
    return toggle;
}

} // namespace

// The level is a fraction here, 0.2 for 20%, and has to agree with the limit that counts as a low
// battery.
QString DevicesSettingsView::lowLevel() { return HubDesign::percentText(0.2); }

DevicesSettingsView::DevicesSettingsView(DevicesSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));

    m_island = new HubDesign::SettingsSection(tr("Show in the Island"), {}, this);
    m_connections = addSwitch(m_island, tr("When a device connects"), tr("With its battery level."),
                              &DevicesSettings::announcesConnections, &DevicesSettings::setAnnouncesConnections,
                              settings);
    m_disconnections = addSwitch(m_island, tr("When a device disconnects"), {},
                                 &DevicesSettings::announcesDisconnections,
                                 &DevicesSettings::setAnnouncesDisconnections, settings);
    m_lowBattery = addSwitch(m_island, tr("When a battery runs low"),
                             tr("At %1 or less, once until it is charged again.").arg(lowLevel()),
                             &DevicesSettings::announcesLowBattery, &DevicesSettings::setAnnouncesLowBattery, settings);
    layout->addWidget(m_island);

    m_notch = new HubDesign::SettingsSection(
        tr("Next to the Notch"),
        tr("Device details come from the computer's Bluetooth and power services (BlueZ and UPower). Some devices do "
           "not report battery levels. Nothing leaves this computer."),
        this);
    m_headphones = addSwitch(m_notch, tr("Show connected headphones next to the notch"),
                             tr("With their lowest battery level. A low battery always shows there."),
                             &DevicesSettings::showsHeadphonesNextToNotch,
                             &DevicesSettings::setShowsHeadphonesNextToNotch, settings);
    layout->addWidget(m_notch);

    // Connected once all four switches exist, because sync uses each of them.
    connect(&settings, &DevicesSettings::changed, this, &DevicesSettingsView::sync);
}

void DevicesSettingsView::sync()
{
    // Without the blocker, setChecked would emit toggled and write the value just read back into
    // the settings during their own change signal.
    const auto set = [](QCheckBox* toggle, bool on) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    };
    set(m_connections, m_settings.announcesConnections());
    set(m_disconnections, m_settings.announcesDisconnections());
    set(m_lowBattery, m_settings.announcesLowBattery());
    set(m_headphones, m_settings.showsHeadphonesNextToNotch());
}

} // namespace ModuleDevices
