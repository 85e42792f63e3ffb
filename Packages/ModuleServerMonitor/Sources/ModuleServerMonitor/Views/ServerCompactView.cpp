/*
 * Keeps a row of status dots in step with the monitored servers. Changes to the stored servers or
 * their snapshots both lead to rebuild, which collects the current statuses, reduces them to the
 * dots to draw and then adjusts the existing dot widgets in place. The text for assistive
 * technologies is worked out afresh from the same statuses on request, so it does not depend on
 * the dots.
 */
#include <ModuleServerMonitor/Views/ServerCompactView.h>

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

} // namespace

ServerCompactView::ServerCompactView(ServerMonitor& monitor, QWidget* parent) : QWidget(parent), m_monitor(monitor)
{
    // One element for assistive technologies: "Servers" and the worst status, none of the dots.
    HubDesign::presentAsOneElement(this, QAccessible::StaticText,
                                   {[this] { return accessibilityLabel(); }, [this] { return accessibilityValue(); }});

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    // The layout pins the widget to its size hint, so the strip widens and narrows as dots come
    // and go.
    row->setSizeConstraint(QLayout::SetFixedSize);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(&monitor.store(), &ServerStore::serversChanged, this, &ServerCompactView::rebuild);
    connect(&monitor, &ServerMonitor::snapshotsChanged, this, &ServerCompactView::rebuild);
    // The signals report later changes only, so the first dots have to be made here.
    rebuild();
}

QList<HubCore::HubStatus> ServerCompactView::statuses(const ServerMonitor& monitor)
{
    // A server without a status is skipped rather than counted as ok, so the list can be shorter
    // than the list of servers.
    QList<HubCore::HubStatus> found;
    for (const Server& server : monitor.store().servers())
        if (const auto status = monitor.status(server.id))
            found.append(*status);
    return found;
}

HubCore::HubStatus ServerCompactView::worst(const QList<HubCore::HubStatus>& statuses)
{
    // Relies on HubStatus comparing greater for a worse status. The empty case must be caught
    // first, since max_element would return end(), which must not be dereferenced.
    return statuses.isEmpty() ? HubCore::HubStatus::ok : *std::max_element(statuses.begin(), statuses.end());
}

QList<HubCore::HubStatus> ServerCompactView::dots(const QList<HubCore::HubStatus>& statuses)
{
    // Three statuses stay three dots; with four, such as ok, warning, ok, ok, one warning dot
    // remains.
    if (statuses.size() > mostSeparateDots)
        return {worst(statuses)};
    return statuses;
}

QString ServerCompactView::accessibilityDescription(HubCore::HubStatus status)
{
    switch (status) {
    case HubCore::HubStatus::ok: return QCoreApplication::translate("ServerCompactView", "All good");
    case HubCore::HubStatus::warning: return QCoreApplication::translate("ServerCompactView", "Needs attention soon");
    case HubCore::HubStatus::critical: return QCoreApplication::translate("ServerCompactView", "Needs attention");
    }
    return {};
}

QString ServerCompactView::accessibilityLabel() const
{
    return QCoreApplication::translate("ServerCompactView", "Servers");
}

QString ServerCompactView::accessibilityValue() const { return accessibilityDescription(worst(statuses(m_monitor))); }

void ServerCompactView::rebuild()
{
    const QList<HubCore::HubStatus> wanted = dots(statuses(m_monitor));
    // Dots are identified by position: a dot that stays keeps its breathing clock.
    while (m_dots.size() > wanted.size())
        delete m_dots.takeLast();
    // The constructor installed a QHBoxLayout, which is what makes this cast valid.
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        const HubCore::HubStatus status = wanted.at(index);
        const bool breathing = status == HubCore::HubStatus::critical;
        if (index < m_dots.size()) {
            m_dots.at(index)->setStatus(status);
            m_dots.at(index)->setBreathing(breathing);
            continue;
        }
        auto* dot = new HubDesign::StatusDot(status, HubDesign::HubSize::statusDotCompact, breathing, this);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        m_dots.append(dot);
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, accessibilityValue());
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ModuleServerMonitor
