/*
 * Draws a label, a capsule track with its fill, and a percentage in one row. The true fraction and
 * the one on screen are kept apart: m_value feeds the text and the accessible description at once,
 * while m_shown runs towards it and feeds only the fill. Real changes to a property, animation
 * steps and environment changes all end in update(), and painting works out geometry and colours
 * afresh.
 */
#include <HubDesign/Components/MetricBar.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

// The negated test sends NaN to 0 along with negative values; std::min alone would return the NaN.
// So -0.2 gives 0, 0.4 stays and 1.3 gives 1.
double clampedFraction(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return std::min(value, 1.0);
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const double radius = rect.height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

// m_shown is initialised from m_value, so m_value must stay declared before it. The first paint
// therefore shows the starting fraction without running up to it.
MetricBar::MetricBar(const QString& label, double value, HubStatus status, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(clampedFraction(value))
    , m_status(status)
    , m_shown(new AnimatedNumber(m_value, this))
{
    // update has several overloads, so the one without arguments has to be picked by name. This
    // connection is what repaints the fill during an animation.
    connect(m_shown, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibleText();
    // A repaint is enough here, since the contrast setting is looked up each time a colour is
    // asked for.
    IslandEnvironment::follow(this, [this] { update(); });
}

void MetricBar::setLabel(const QString& label)
{
    if (m_label == label)
        return;
    m_label = label;
    updateAccessibleText();
    update();
}

void MetricBar::setValue(double value)
{
    const double clamped = clampedFraction(value);
    // Compares after clamping, so setting 1.5 on a bar already at 1 starts nothing.
    if (clamped == m_value)
        return;
    m_value = clamped;
    // A hidden bar jumps, so it does not appear later with an old value still on the move.
    if (isVisible())
        m_shown->animateTo(m_value, HubMotion::resolved(HubMotion::value, IslandEnvironment::reducesMotion(this)));
    else
        m_shown->jumpTo(m_value);
    updateAccessibleText();
    update();
}

void MetricBar::setStatus(HubStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    update();
}

bool MetricBar::increasedContrast() const { return IslandEnvironment::increasesContrast(this); }

QColor MetricBar::labelColor() const { return HubColor::Notch::textSecondary(increasedContrast()); }

QColor MetricBar::barColor() const
{
    return m_status == HubStatus::ok ? HubColor::Notch::textPrimary() : color(m_status);
}

QColor MetricBar::valueColor() const
{
    return m_status == HubStatus::ok ? HubColor::Notch::textSecondary(increasedContrast()) : textColor(m_status);
}

QString MetricBar::valueText() const { return percentText(m_value); }

QRectF MetricBar::trackRect() const
{
    const double left = HubSize::metricLabelWidth + HubSpacing::s8;
    const double right = width() - HubSize::metricValueWidth - HubSpacing::s8;
    const double top = (height() - HubSize::metricBarHeight) / 2.0;
    // The track gets what the two fixed columns and their gaps leave. In a widget too narrow for
    // them the width stops at 0 instead of turning negative.
    return {left, top, std::max(0.0, right - left), HubSize::metricBarHeight};
}

QRectF MetricBar::fillRect() const
{
    const QRectF track = trackRect();
    // Keeps the fill inside the track should the animated value go outside 0...1.
    const double shown = std::clamp(m_shown->value(), 0.0, 1.0);
    // The minimum wins over the fraction: on a track 100 wide, 0.4 gives 40, but 0.02 gives 5
    // instead of 2.
    return {track.left(), track.top(), std::max(minimumFillWidth, track.width() * shown), track.height()};
}

QSize MetricBar::sizeHint() const
{
    const double lineHeight = QFontMetricsF(HubFont::metricLabel()).height();
    // Counts the track at the minimum fill width, so even the smallest bar has room for the fill
    // it always draws.
    const double width = HubSize::metricLabelWidth + HubSpacing::s8 + minimumFillWidth + HubSpacing::s8
                         + HubSize::metricValueWidth;
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(std::max(lineHeight, HubSize::metricBarHeight)))};
}

QSize MetricBar::minimumSizeHint() const { return sizeHint(); }

void MetricBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(HubFont::metricLabel());
    const QFontMetricsF metrics(painter.font());

    const QRectF labelRect(0, 0, HubSize::metricLabelWidth, height());
    painter.setPen(labelColor());
    // A label too long for its column ends in an ellipsis instead of reaching towards the track.
    painter.drawText(labelRect, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(m_label, Qt::ElideRight, labelRect.width()));

    // The track goes first, since the fill is painted over the same area.
    fillCapsule(painter, trackRect(), HubColor::Notch::separator());
    fillCapsule(painter, fillRect(), barColor());

    const QRectF valueRect(width() - HubSize::metricValueWidth, 0, HubSize::metricValueWidth, height());
    painter.setPen(valueColor());
    painter.drawText(valueRect, Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, valueText());
}

void MetricBar::updateAccessibleText()
{
    // Label and percentage are read together, as one element.
    setAccessibleName(m_label);
    setAccessibleDescription(valueText());
}

} // namespace HubDesign
