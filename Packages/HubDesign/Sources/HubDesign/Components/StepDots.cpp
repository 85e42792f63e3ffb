/*
 * Draws a row of step dots and cross-fades the tint from the previous step's dot to the current
 * one. setCurrent() records both indices and starts the animation; its ticks trigger repaints, in
 * which dotColor() works out each dot's colour from the progress. The same current and count feed
 * the value that assistive technology reads.
 */
#include <HubDesign/Components/StepDots.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

class StepDotsAccessible final : public QAccessibleWidget {
public:
    explicit StepDotsAccessible(StepDots* dots) : QAccessibleWidget(dots, QAccessible::Indicator) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const StepDots*>(widget())->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
};

// Qt calls this with an object's class name; returning null for other classes leaves them to the
// remaining factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("HubDesign::StepDots") && object && object->isWidgetType())
        return new StepDotsAccessible(static_cast<StepDots*>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    // The static initialiser runs once per process, at the first StepDots constructed, however
    // many follow.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Blends each channel, alpha included, linearly: from alpha 0.18 to 1.0, a t of 0.5 gives 0.59.
// Clamping t keeps the channels between the two colours even if the progress overshoots.
QColor mix(const QColor& from, const QColor& to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto channel = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace

StepDots::StepDots(int count, int current, QWidget* parent)
    : QWidget(parent)
    , m_count(std::max(0, count))
    , m_current(current)
    , m_previous(current)
    , m_animation(new AnimationDriver(this))
{
    installAccessibleFactory();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_animation, &AnimationDriver::progressed, this, [this] { update(); });
}

void StepDots::setCount(int count)
{
    count = std::max(0, count);
    if (m_count == count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

void StepDots::setCurrent(int current)
{
    if (m_current == current)
        return;
    // Must be saved before m_current is overwritten, since the fade starts from this dot.
    m_previous = m_current;
    m_current = current;
    m_animation->play(HubMotion::control);
    // The event and its string are built only while assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, accessibleValue());
        QAccessible::updateAccessibility(&event);
    }
}

QColor StepDots::dotColor(int index) const
{
    const QColor tint = SystemPalette::tint(palette());
    const QColor separator = SystemPalette::separator(palette());
    const QColor target = index == m_current ? tint : separator;
    if (m_animation->state() != QAbstractAnimation::Running)
        return target;
    // Dots that are neither previous nor current start and end as separators, so blending leaves
    // them unchanged.
    const QColor start = index == m_previous ? tint : separator;
    return mix(start, target, m_animation->progress());
}

QString StepDots::accessibleValue() const
{
    // Steps count from zero inside but from one when read out: current 2 of 5 gives "3/5".
    return QString::number(m_current + 1) + QLatin1Char('/') + QString::number(m_count);
}

QSize StepDots::sizeHint() const
{
    // Without this case, zero dots would count minus one gap and give a negative width. Three dots
    // take three diameters and two gaps.
    if (m_count == 0)
        return {0, static_cast<int>(HubSize::stepDot)};
    const double width = m_count * HubSize::stepDot + (m_count - 1) * HubSpacing::s6;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(HubSize::stepDot)};
}

void StepDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double top = (height() - HubSize::stepDot) / 2;
    for (int index = 0; index < m_count; ++index) {
        painter.setBrush(dotColor(index));
        const double left = index * (HubSize::stepDot + HubSpacing::s6);
        painter.drawEllipse(QRectF(left, top, HubSize::stepDot, HubSize::stepDot));
    }
}

} // namespace HubDesign
