/*
 * Paints a battery whose charge and colour glide from what is on screen to the latest target. A
 * setter keeps the value shown at that moment as the starting point, stores the target and plays
 * that value's driver. Each step of a driver asks for a repaint, and painting works the in-between
 * value out again from start, target and progress, so no animated value is stored. Level and
 * colour have separate drivers, so one can change while the other is still moving.
 */
#include <NotchKit/Views/BatteryGlyph.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace NotchKit {

namespace {

namespace HubSize = HubDesign::HubSize;
namespace HubRadius = HubDesign::HubRadius;

// NaN has to be caught before the clamp, which would hand it through to the painted width.
// Infinities also become 0, so positive infinity draws as empty while 1.2 draws as full.
double clampedLevel(double level) { return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0; }

QColor blend(const QColor& from, const QColor& to, double progress)
{
    const auto mix = [progress](float a, float b) { return a + (b - a) * static_cast<float>(progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

} // namespace

// Start and target are equal at first, so the glyph shows the given level and colour whatever
// progress the idle drivers report.
BatteryGlyph::BatteryGlyph(double level, const QColor& fill, QWidget* parent)
    : QWidget(parent)
    , m_level(clampedLevel(level))
    , m_fromLevel(m_level)
    , m_fill(fill)
    , m_fromFill(fill)
    , m_levelAnimation(new HubDesign::AnimationDriver(this))
    , m_fillAnimation(new HubDesign::AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_levelAnimation, &HubDesign::AnimationDriver::progressed, this, [this] { update(); });
    connect(m_fillAnimation, &HubDesign::AnimationDriver::progressed, this, [this] { update(); });
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

void BatteryGlyph::setLevel(double level)
{
    level = clampedLevel(level);
    if (m_level == level)
        return;
    // Read before m_level changes and the driver restarts, because shownLevel depends on both.
    // Halfway from 0.2 to 0.8 the glyph shows 0.5; a new level of 0.4 then slides from 0.5 instead
    // of jumping back.
    m_fromLevel = shownLevel();
    m_level = level;
    m_levelAnimation->play(
        HubDesign::HubMotion::resolved(HubDesign::HubMotion::value, HubDesign::IslandEnvironment::reducesMotion(this)));
    update();
}

void BatteryGlyph::setFill(const QColor& fill)
{
    if (m_fill == fill)
        return;
    m_fromFill = shownFill();
    m_fill = fill;
    m_fillAnimation->play(HubDesign::HubMotion::resolved(HubDesign::HubMotion::control,
                                                         HubDesign::IslandEnvironment::reducesMotion(this)));
    update();
}

double BatteryGlyph::shownLevel() const
{
    const double progress = m_levelAnimation->progress();
    return clampedLevel(m_fromLevel + (m_level - m_fromLevel) * progress);
}

QColor BatteryGlyph::shownFill() const
{
    // Progress outside 0...1 would extrapolate past the two colours, so it is limited before
    // blending; shownLevel limits its result instead.
    return blend(m_fromFill, m_fill, std::clamp(m_fillAnimation->progress(), 0.0, 1.0));
}

QRectF BatteryGlyph::chargeRect() const { return chargeRect(shownLevel()); }

QRectF BatteryGlyph::chargeRect(double level)
{
    const double inset = HubSize::batteryInset;
    const double span = HubSize::batteryWidth - 2 * inset;
    // The inset comes off both ends, so a full charge stops one inset short of the body's right
    // edge.
    const double width = std::max(HubSize::batteryMinimumFill, clampedLevel(level) * span);
    return {inset, inset, width, HubSize::batteryHeight - 2 * inset};
}

QSize BatteryGlyph::glyphSize()
{
    return {static_cast<int>(std::ceil(HubSize::batteryWidth + HubSize::batteryCapGap + HubSize::batteryCapWidth)),
            static_cast<int>(std::ceil(HubSize::batteryHeight))};
}

void BatteryGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the battery in a widget taller than it. chargeRect leaves this shift out: its origin
    // is the battery's own top left corner.
    const double top = (height() - HubSize::batteryHeight) / 2;
    painter.translate(0, top);
    const QColor outline = HubDesign::HubColor::Notch::textTertiary(
        HubDesign::IslandEnvironment::increasesContrast(this));

    // Stroked inside the body's edge, so the outline keeps the body's outer size.
    const double halfStroke = HubSize::batteryStroke / 2;
    const QRectF body(halfStroke, halfStroke, HubSize::batteryWidth - HubSize::batteryStroke,
                      HubSize::batteryHeight - HubSize::batteryStroke);
    painter.setPen(QPen(outline, HubSize::batteryStroke));
    painter.setBrush(Qt::NoBrush);
    // The path runs along the middle of the stroke, so its radius is half a stroke smaller than
    // that of the outer edge.
    painter.drawRoundedRect(body, HubRadius::batteryBody - halfStroke, HubRadius::batteryBody - halfStroke);

    painter.setPen(Qt::NoPen);
    painter.setBrush(shownFill());
    painter.drawRoundedRect(chargeRect(), HubRadius::batteryFill, HubRadius::batteryFill);

    const QRectF cap(HubSize::batteryWidth + HubSize::batteryCapGap,
                     (HubSize::batteryHeight - HubSize::batteryCapHeight) / 2, HubSize::batteryCapWidth,
                     HubSize::batteryCapHeight);
    // A radius above half the cap's width could not be drawn as a circular corner.
    const double capRadius = std::min(HubRadius::batteryCap, HubSize::batteryCapWidth / 2);
    painter.setBrush(outline);
    painter.drawRoundedRect(cap, capRadius, capRadius);
}

} // namespace NotchKit
