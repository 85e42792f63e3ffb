/*
 * Lays out a peek for one server from the texts it is given at construction. The dot and title go
 * to the leading side of a PeekLayout, the label and an optional value to the trailing side.
 */
#include <ModuleServerMonitor/Views/ServerAlertPeekView.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/StatusDot.h>

#include <QVBoxLayout>

namespace ModuleServerMonitor {

ServerAlertPeekView::ServerAlertPeekView(HubDesign::HubStatus status, bool breathing, const QString& title,
                                         const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent)
    , m_layout(new HubDesign::PeekLayout(this))
    , m_dot(new HubDesign::StatusDot(status, dotSize, breathing))
    , m_title(HubDesign::PeekTextStyles::makeTitle(title))
    , m_label(HubDesign::PeekTextStyles::makeLabel(label))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_layout->addLeading(m_dot);
    m_layout->addLeading(m_title);
    m_layout->addTrailing(m_label);
    // Without a value m_value stays null and the label ends the trailing side.
    if (!value.isEmpty()) {
        m_value = HubDesign::PeekTextStyles::makeValue(value, status);
        m_layout->addTrailing(m_value);
    }
}

} // namespace ModuleServerMonitor
