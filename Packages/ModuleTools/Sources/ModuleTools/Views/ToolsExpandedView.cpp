#include <ModuleTools/Views/ToolsExpandedView.h>

#include <ModuleTools/Views/FocusCard.h>
#include <ModuleTools/Views/KeepAwakeCard.h>

#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>

namespace ModuleTools {

ToolsExpandedView::ToolsExpandedView(KeepAwake& keepAwake, FocusTimer& focus, HubCore::Scheduler& scheduler,
                                     QWidget* parent)
    : QWidget(parent)
    , m_focusCard(new FocusCard(focus, scheduler, this))
    , m_keepAwakeCard(new KeepAwakeCard(keepAwake, scheduler, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    // Equal halves whatever the cards hold: a card's own width would let the one with the longer
    // texts take more of the row.
    for (QWidget* card : {static_cast<QWidget*>(m_focusCard), static_cast<QWidget*>(m_keepAwakeCard)}) {
        card->setSizePolicy(QSizePolicy::Ignored, card->sizePolicy().verticalPolicy());
        row->addWidget(card, 1, Qt::AlignTop);
    }
}

} // namespace ModuleTools
