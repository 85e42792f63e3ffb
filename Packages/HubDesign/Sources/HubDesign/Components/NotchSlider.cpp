/*
 * Draws a horizontal slider and turns pointer, key and accessibility input into a value. A drag
 * goes through valueAt() and updateTo(), which applies the detent, while keys and assistive
 * technologies go straight to write(); write() is the one place that emits valueChanged. The
 * caller's setters change the state without that signal. The stored value changes at once, while
 * the drawn position and knob scale follow through two AnimatedNumber objects, so painting uses
 * the shown numbers and logic uses m_value.
 */
#include <HubDesign/Components/NotchSlider.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/HapticPerforming.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HexComponents.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace HubDesign {

namespace {

constexpr double tickWidth = 2;
constexpr double tickHeight = 11;
constexpr quint32 tickColor = 0x8E8E93;

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color)
{
    if (rect.width() <= 0)
        return;
    // Half the shorter side keeps the ends round even when a fill is narrower than the track is
    // high.
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

QAccessibleInterface* accessibleSlider(const QString& className, QObject* object);

void installAccessibleSlider()
{
    // Every slider's constructor comes through here, but the factory needs registering only once
    // per process.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(accessibleSlider); });
}

} // namespace

// Assistive technologies see a standard slider over the same value and range: no snapping, no
// haptic on this path.
class NotchSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit NotchSliderAccessible(NotchSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the value methods through this cast; without it a client would see a slider
        // with no value to read or set.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Text that is no number, NaN and infinities are dropped. Going through write() rather
        // than setValue() makes the change reach the caller as valueChanged.
        if (ok && std::isfinite(number))
            slider()->write(std::clamp(number, slider()->lowerBound(), slider()->upperBound()));
    }
    QVariant maximumValue() const override { return slider()->upperBound(); }
    QVariant minimumValue() const override { return slider()->lowerBound(); }
    QVariant minimumStepSize() const override { return slider()->span() * NotchSlider::keyStep; }

private:
    NotchSlider* slider() const { return static_cast<NotchSlider*>(widget()); }
};

namespace {

QAccessibleInterface* accessibleSlider(const QString& className, QObject* object)
{
    if (className == QLatin1String(NotchSlider::staticMetaObject.className()))
        if (auto* slider = qobject_cast<NotchSlider*>(object))
            return new NotchSliderAccessible(slider);
    // A null result tells Qt that this factory does not handle the object, so others can.
    return nullptr;
}

} // namespace

NotchSlider::NotchSlider(double value, double lowerBound, double upperBound, std::optional<double> detent,
                         bool isDimmed, QWidget* parent)
    : QWidget(parent)
    , m_value(0)
    , m_isDimmed(isDimmed)
    , m_haptics(&defaultHapticPerformer())
    , m_shownFraction(new AnimatedNumber(0, this))
    , m_shownScale(new AnimatedNumber(1, this))
{
    installAccessibleSlider();
    // The range comes before the value because setValue() replaces NaN with the current lower
    // bound. The animated numbers must exist by now, since these setters call showFraction().
    setRange(lowerBound, upperBound);
    setDetent(detent);
    setValue(value);

    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_shownFraction, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
    connect(m_shownScale, &AnimatedNumber::changed, this, qOverload<>(&QWidget::update));
    IslandEnvironment::follow(this, [this] { showKnobScale(); });
}

void NotchSlider::setValue(double value)
{
    // A value outside the range is stored as given; only fraction() clamps it. Widening the range
    // later can therefore bring it back into view.
    const double next = std::isnan(value) ? m_lower : value;
    if (next == m_value)
        return;
    m_value = next;
    showFraction();
}

void NotchSlider::setRange(double lowerBound, double upperBound)
{
    const double lower = finiteOr(lowerBound, 0);
    // Bounds of 5 and 2 become 5 and 5, and so do 5 and infinity, since infinity first counts as
    // 0.
    const double upper = std::max(lower, finiteOr(upperBound, 0));
    if (lower == m_lower && upper == m_upper)
        return;
    m_lower = lower;
    m_upper = upper;
    showFraction();
}

void NotchSlider::setDetent(std::optional<double> detent)
{
    if (detent && !std::isfinite(*detent))
        detent.reset();
    if (detent == m_detent)
        return;
    m_detent = detent;
    update();
}

void NotchSlider::setDimmed(bool dimmed)
{
    if (m_isDimmed == dimmed)
        return;
    m_isDimmed = dimmed;
    update();
}

void NotchSlider::setHapticPerformer(HapticPerforming* performer)
{
    m_haptics = performer ? performer : &defaultHapticPerformer();
}

// Never zero, so that an empty range such as 5 to 5 can still be a divisor.
double NotchSlider::span() const { return std::max(m_upper - m_lower, std::numeric_limits<double>::epsilon()); }

// The knob's centre stays half a knob away from both edges, so it can travel the width less one
// knob. The minimum of 1 keeps valueAt() from dividing by zero or a negative number in a very
// narrow widget.
double NotchSlider::travel() const { return std::max(1.0, width() - HubSize::sliderKnob); }

double NotchSlider::fraction() const
{
    const double raw = (m_value - m_lower) / span();
    // In a range of 20 to 40 the value 30 gives 0.5 and 50 gives 1. NaN needs its own test because
    // clamp would let it through; it can arise when extreme bounds overflow and infinity is
    // divided by infinity.
    return std::isnan(raw) ? 0.0 : std::clamp(raw, 0.0, 1.0);
}

double NotchSlider::knobCenter() const
{
    return HubSize::sliderKnob / 2.0 + std::clamp(m_shownFraction->value(), 0.0, 1.0) * travel();
}

double NotchSlider::knobScale() const { return m_shownScale->value(); }

std::optional<double> NotchSlider::detentPosition() const
{
    if (!m_detent || !(m_lower < *m_detent && *m_detent < m_upper))
        return std::nullopt;
    // The same mapping as in knobCenter(), so a value resting on the detent puts the knob exactly
    // over the tick.
    return HubSize::sliderKnob / 2.0 + (*m_detent - m_lower) * travel() / span();
}

QSize NotchSlider::sizeHint() const
{
    return {static_cast<int>(HubSize::sliderKnob), static_cast<int>(HubSize::sliderHitHeight)};
}

QSize NotchSlider::minimumSizeHint() const { return sizeHint(); }

// The inverse of knobCenter(): a pointer within half a knob of an edge, or beyond the widget,
// gives the bound at that end.
double NotchSlider::valueAt(double x) const
{
    const double f = std::clamp((x - HubSize::sliderKnob / 2.0) / travel(), 0.0, 1.0);
    return m_lower + f * span();
}

void NotchSlider::updateTo(double candidate)
{
    // In a range of 0 to 200 with the detent at 100 the window is 5 wide on each side, so 95 and
    // 105 still snap to 100 and 106 does not. The flag holds back further haptics until a drag
    // leaves the window.
    if (m_detent && std::abs(candidate - *m_detent) <= span() * detentWindow) {
        if (!m_isOnDetent) {
            m_isOnDetent = true;
            m_haptics->perform(HapticPattern::alignment);
        }
        write(*m_detent);
        return;
    }
    m_isOnDetent = false;
    write(candidate);
}

void NotchSlider::write(double value)
{
    // Repeated moves inside the detent's window write the same number, and this check keeps them
    // from emitting again.
    if (value == m_value)
        return;
    m_value = value;
    showFraction();
    // Emitted last, so a slot that reads the slider or calls setValue() with the same number finds
    // the state already settled.
    Q_EMIT valueChanged(value);
}

void NotchSlider::setHeld(bool held)
{
    if (m_isHeld == held)
        return;
    m_isHeld = held;
    showKnobScale();
}

bool NotchSlider::animates() const { return isVisible(); }

void NotchSlider::showFraction()
{
    const double target = fraction();
    if (animates())
        m_shownFraction->animateTo(target,
                                   HubMotion::resolved(HubMotion::value, IslandEnvironment::reducesMotion(this)));
    else
        m_shownFraction->jumpTo(target);
    // Needed even when the fraction stays the same, because a new range can move the detent's
    // tick.
    update();
}

void NotchSlider::showKnobScale()
{
    const bool reduceMotion = IslandEnvironment::reducesMotion(this);
    // Also evaluated when the environment calls back, so turning on reduced motion during a drag
    // brings the knob back to its normal size.
    const double target = m_isHeld && !reduceMotion ? HubSize::sliderKnobHeldScale : 1.0;
    if (animates())
        m_shownScale->animateTo(target, HubMotion::resolved(HubMotion::select, reduceMotion));
    else
        m_shownScale->jumpTo(target);
}

void NotchSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_isDimmed) {
        paintLayers(painter);
        return;
    }
    // The whole slider fades as one layer, so the track does not show through the fill.
    const qreal ratio = devicePixelRatioF();
    // The image is allocated in device pixels, and its pixel ratio lets paintLayers() keep drawing
    // in the widget's logical coordinates.
    QImage layer(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is drawn, so the layer is complete by
        // then.
        QPainter layerPainter(&layer);
        paintLayers(layerPainter);
    }
    painter.setOpacity(dimmedOpacity);
    painter.drawImage(QPointF(0, 0), layer);
}

// Later layers cover earlier ones: track, fill, the part beyond the detent, tick, then the knob on
// top.
void NotchSlider::paintLayers(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double centerY = height() / 2.0;
    const double trackTop = centerY - HubSize::sliderTrackHeight / 2.0;
    const double c = knobCenter();

    fillCapsule(painter, QRectF(0, trackTop, width(), HubSize::sliderTrackHeight), HubColor::Notch::separator());
    fillCapsule(painter, QRectF(0, trackTop, c, HubSize::sliderTrackHeight), HubColor::Notch::textPrimary());
    if (const auto d = detentPosition()) {
        // m_value may already be past the detent while the animated knob has yet to reach it; the
        // width is then held at 0 and fillCapsule() draws nothing.
        if (m_value > *m_detent)
            fillCapsule(painter, QRectF(*d, trackTop, std::max(0.0, c - *d), HubSize::sliderTrackHeight),
                        color(HubStatus::warning));
        fillCapsule(painter, QRectF(*d - tickWidth / 2.0, centerY - tickHeight / 2.0, tickWidth, tickHeight),
                    colorFromHex(tickColor));
    }

    const double knob = HubSize::sliderKnob * knobScale();
    painter.setPen(Qt::NoPen);
    painter.setBrush(HubColor::Notch::textPrimary());
    painter.drawEllipse(QPointF(c, centerY), knob / 2.0, knob / 2.0);
}

void NotchSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setHeld(true);
    updateTo(valueAt(event->position().x()));
}

void NotchSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, so the set of buttons held down is tested instead.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    setHeld(true);
    updateTo(valueAt(event->position().x()));
}

void NotchSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setHeld(false);
}

void NotchSlider::keyPressEvent(QKeyEvent* event)
{
    // Keys move the value like a standard slider: in steps, clamped, without snapping.
    const double step = span() * keyStep;
    // The stored value may lie outside the range. In a range of 0 to 10 with a value of 15, the
    // Left key starts from 10 and gives 9.
    const double current = std::clamp(m_value, m_lower, m_upper);
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: write(std::min(current + step, m_upper)); break;
    case Qt::Key_Left:
    case Qt::Key_Down: write(std::max(current - step, m_lower)); break;
    case Qt::Key_Home: write(m_lower); break;
    case Qt::Key_End: write(m_upper); break;
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace HubDesign
