/*
 * Puts a module's icon, its name above a detail line, and its switch in one row. Support by the
 * current system is asked of the registry and decides both the detail text and whether the row is
 * enabled. The switch's behaviour is handed over entirely to the shared activation binding, so
 * this code neither reads nor stores the on/off state itself.
 */
#include <App/Settings/ModuleToggleRow.h>

#include <App/ModuleActivation.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

QString detailText(const HubCore::HubModule& module, bool isSupported)
{
    if (isSupported)
        return module.summary();
    return QCoreApplication::translate("ModuleToggleRow", "Requires system version %1 or later.")
        .arg(module.minimumOS().displayString());
}

} // namespace

ModuleToggleRow::ModuleToggleRow(HubCore::HubModule& module, const NotchKit::AppServices& services,
                                 SettingsRouter& router, QWidget* parent)
    : QWidget(parent)
    , m_icon(new HubDesign::ModuleIcon(module.systemImage(), module.tint(), HubDesign::HubSize::appIcon, this))
    , m_name(new QLabel(this))
    , m_detail(HubDesign::makeSettingsDescription(detailText(module, services.registry->isSupported(module)), this))
    , m_toggle(new QCheckBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    // Set before the text, so a name containing markup characters is shown as written; a label
    // otherwise guesses whether its text is rich.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setText(module.displayName());
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    // The texts take all the spare width, which keeps the switch at the far edge.
    layout->addLayout(texts, 1);
    layout->addWidget(m_toggle, 0, Qt::AlignVCenter);

    m_toggle->setAccessibleName(module.displayName());
    // Taken from the label, so assistive technologies get the same summary or system requirement
    // that is on screen.
    m_toggle->setAccessibleDescription(m_detail->text());
    ModuleActivation::bindSwitch(m_toggle, module.id(), *services.registry, {}, *services.permissions, router);
    // Disables the whole row, not just the switch. Qt keeps a child disabled while its parent is,
    // so the switch stays out of reach whatever the binding sets on it.
    setEnabled(services.registry->isSupported(module));
}

} // namespace Brimvale
