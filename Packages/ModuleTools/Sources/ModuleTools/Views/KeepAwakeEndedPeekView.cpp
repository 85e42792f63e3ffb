/*
 * Builds a peek body whose symbol and title both sit in the leading part of a peek layout, and
 * supplies the title's translated text.
 */
#include <ModuleTools/Views/KeepAwakeEndedPeekView.h>

#include <ModuleTools/Views/PeekSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace ModuleTools {

KeepAwakeEndedPeekView::KeepAwakeEndedPeekView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new HubDesign::PeekLayout(this))
{
    // Without margins the peek layout fills the whole widget, so its own placement decides where
    // the symbol and title land.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    // The secondary grey at normal contrast, whatever the island's contrast.
    m_symbol = new PeekSymbol(QStringLiteral("cup.and.saucer.fill"), HubDesign::HubColor::Notch::textSecondary(false));
    m_title = HubDesign::PeekTextStyles::makeTitle(titleText());
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);
}

// Static, so the wording can be had without building a view.
QString KeepAwakeEndedPeekView::titleText()
{
    return QCoreApplication::translate("ModuleTools::KeepAwakeEndedPeekView", "The computer can sleep again");
}

} // namespace ModuleTools
