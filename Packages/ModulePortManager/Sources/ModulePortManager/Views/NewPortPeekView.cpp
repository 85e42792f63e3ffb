/*
 * Lays out a one-line notice with a status dot and title leading, and the command and a fixed
 * "started" label trailing.
 */
#include <ModulePortManager/Views/NewPortPeekView.h>

#include <ModulePortManager/Views/PortTexts.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/StatusDot.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace ModulePortManager {

// The command is reduced to one line, while the title is used as given. The "started" text is
// looked up under the PortMonitor translation context, so its catalogue entry must stay there.
NewPortPeekView::NewPortPeekView(const QString& title, const QString& command, QWidget* parent)
    : QWidget(parent)
    , m_dot(new HubDesign::StatusDot(HubDesign::HubStatus::ok, dotSize, false))
    , m_title(HubDesign::PeekTextStyles::makeTitle(title))
    , m_command(HubDesign::PeekTextStyles::makeLabel(PortTexts::oneLine(command)))
    , m_label(HubDesign::PeekTextStyles::makeValue(QCoreApplication::translate("PortMonitor", "started"), std::nullopt))
{
    auto* peek = new HubDesign::PeekLayout(this);
    peek->addLeading(m_dot);
    peek->addLeading(m_title);
    peek->addTrailing(m_command);
    peek->addTrailing(m_label);
    auto* layout = new QVBoxLayout(this);
    // Without margins the peek fills this widget to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(peek);
}

} // namespace ModulePortManager
