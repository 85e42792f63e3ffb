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
    row->addWidget(m_focusCard, 1, Qt::AlignTop);
    row->addWidget(m_keepAwakeCard, 1, Qt::AlignTop);
}

} // namespace ModuleTools
