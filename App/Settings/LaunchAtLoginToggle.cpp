/*
 * Ties one switch to the login item: a toggle by the user asks the service for the change, the
 * service is then read back, and the switch and the line under it are redrawn from that reading.
 * The drawing step blocks the switch's signals, so showing a state never requests one.
 */
#include <App/Settings/LaunchAtLoginToggle.h>

#include <App/LoginItem/LoginItemService.h>

#include <HubDesign/Components/SettingsForm.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Brimvale {

LaunchAtLoginToggle::LaunchAtLoginToggle(LoginItemService& service, Style style, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_switch(new HubDesign::SettingsSwitch(tr("Open at login"), {}, this))
    , m_isEnabled(service.isEnabled())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_switch);
    if (style == Style::checkbox)
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_switch->toggle(), &QCheckBox::toggled, this, [this](bool on) { setOpensAtLogin(on); });
    showState();
}

QString LaunchAtLoginToggle::descriptionText() const
{
    if (!m_failed)
        return {};
    return tr("Could not change the login item. Check that the autostart folder %1 can be written to, then try again.")
        .arg(QDir::toNativeSeparators(m_service.folderPath()));
}

void LaunchAtLoginToggle::setOpensAtLogin(bool enabled)
{
    // The error itself is not shown: the line points at the one place to look.
    m_failed = !m_service.setEnabled(enabled).has_value();
    // Read back even after a failure. If turning on fails and the service still reports off, the
    // switch returns to off with the error line below it.
    m_isEnabled = m_service.isEnabled();
    showState();
}

void LaunchAtLoginToggle::showState()
{
    // The constructor listens to toggled, which setChecked emits as well. Without the blocker,
    // correcting the switch after a failed change would at once ask the service for another
    // change.
    const QSignalBlocker blocker(m_switch->toggle());
    m_switch->toggle()->setChecked(m_isEnabled);
    m_switch->setDescription(descriptionText());
}

} // namespace Brimvale
