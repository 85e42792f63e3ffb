/*
 * Hosts the widget an activity makes for its peek and ties it to the model in both directions.
 * Geometry changes from the model reset the margins around the widget. Width changes from the peek
 * layouts inside it, and each showing of the view, run publishSideWidth, which reduces the widths
 * of the layouts present at that moment to one value and hands it to the model.
 */
#include <NotchKit/Views/PeekView.h>

#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/State/NotchViewModel.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Tokens/HubIsland.h>

#include <QVBoxLayout>

#include <cmath>

namespace NotchKit {

using HubDesign::PeekLayout;
using HubDesign::PeekSideWidthKey;

PeekView::PeekView(const NotchActivity& activity, NotchViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_activity(activity)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_content = activity.makeContent(this);
    if (m_content) {
        m_content->setParent(this);
        m_layout->addWidget(m_content);
        QList<PeekLayout*> layouts = m_content->findChildren<PeekLayout*>();
        // findChildren returns descendants only, so content that is itself a peek layout must be
        // added here or its width changes would go unheard.
        if (auto* own = qobject_cast<PeekLayout*>(m_content.data()))
            layouts.prepend(own);
        for (PeekLayout* peekLayout : layouts)
            connect(peekLayout, &PeekLayout::sideWidthChanged, this, &PeekView::publishSideWidth);
    }
    setAccessibleName(accessibilityLabel(activity));
    connect(&model, &NotchViewModel::geometryChanged, this, &PeekView::applyGeometry);
    applyGeometry();
}

QString PeekView::accessibilityLabel(const NotchActivity& activity)
{
    if (const std::optional<QString>& message = activity.message())
        return activity.title() + QStringLiteral(", ") + *message;
    return activity.title();
}

void PeekView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor sends no width, so a body whose layouts never signal a change still reports
    // its width here.
    publishSideWidth();
}

void PeekView::applyGeometry()
{
    if (m_activity.style() != NotchActivity::Style::showcase) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    const auto points = [](double value) { return static_cast<int>(std::ceil(value)); };
    const int side = points(HubDesign::HubIsland::expandedHorizontalPadding);
    m_layout->setContentsMargins(side, points(NotchMetrics::showcaseTopPadding(m_model.geometry())), side,
                                 points(HubDesign::HubIsland::peekShowcaseBottomPadding));
}

void PeekView::publishSideWidth()
{
    double width = PeekSideWidthKey::defaultValue;
    if (m_content) {
        QList<PeekLayout*> layouts = m_content->findChildren<PeekLayout*>();
        if (auto* own = qobject_cast<PeekLayout*>(m_content.data()))
            layouts.prepend(own);
        for (const PeekLayout* peekLayout : layouts)
            width = PeekSideWidthKey::reduce(width, peekLayout->sideWidth());
    }
    // Empty before the first call, so the first width is sent even if it equals the default; later
    // repeats stop here.
    if (m_published && *m_published == width)
        return;
    m_published = width;
    m_model.setPeekSideWidth(width);
}

} // namespace NotchKit
