/*
 * Draws a round gear button whose whole look follows one number, m_hover, from 0 at rest to 1 when
 * hovered. Entering or leaving starts the animation driver, each progress step moves m_hover and
 * asks for a repaint, and painting derives both colors and the angle from it. The environment's
 * contrast and motion settings are read at the time of use, so a change there needs just a
 * repaint. A click ends in a request to the model.
 */
#include <NotchKit/Views/IslandSettingsButton.h>

#include <NotchKit/State/NotchViewModel.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace NotchKit {

namespace {

namespace HubColor = HubDesign::HubColor;

constexpr double symbolPixelSize = 12;

// Blends each channel, alpha included, along a straight line: 0 gives `from`, 1 gives `to`, and a
// channel going from 0.2 to 0.6 stands at 0.3 for a fraction of 0.25.
QColor mix(const QColor& from, const QColor& to, double fraction)
{
    const auto blend = [fraction](float a, float b) { return a + (b - a) * static_cast<float>(fraction); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

} // namespace

IslandSettingsButton::IslandSettingsButton(NotchViewModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_driver(new HubDesign::AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(tr("Settings"));
    setToolTip(tr("Settings"));
    connect(this, &QAbstractButton::clicked, this, &IslandSettingsButton::activate);
    // Runs from where the last change left off, not from an end point. If the pointer leaves at
    // m_hover 0.4, the target is 0 and half progress gives 0.4 + (0 - 0.4) * 0.5 = 0.2.
    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        const double target = m_isHovering ? 1.0 : 0.0;
        m_hover = m_hoverFrom + (target - m_hoverFrom) * progress;
        update();
    });
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

bool IslandSettingsButton::increasedContrast() const { return HubDesign::IslandEnvironment::increasesContrast(this); }

QColor IslandSettingsButton::foreground() const
{
    return mix(HubColor::Notch::textSecondary(increasedContrast()), HubColor::Notch::textPrimary(), m_hover);
}

QColor IslandSettingsButton::background() const
{
    return mix(HubColor::Notch::surface(), HubColor::Notch::surfaceElevated(), m_hover);
}

double IslandSettingsButton::rotation() const
{
    // Holds back the turn alone; the colors still follow m_hover.
    if (HubDesign::IslandEnvironment::reducesMotion(this))
        return 0;
    return HubDesign::HubIsland::settingsGearHoverTurn * m_hover;
}

QSize IslandSettingsButton::sizeHint() const
{
    const int side = static_cast<int>(HubDesign::HubSize::islandStripButton);
    return {side, side};
}

QSize IslandSettingsButton::minimumSizeHint() const { return sizeHint(); }

void IslandSettingsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF(0, 0), QSizeF(sizeHint()));
    // Keeps the circle at its own size in the middle of whatever room the widget has: a side of 20
    // in a 40 by 30 widget starts at (10, 5).
    const QRectF circle(QRectF(rect()).center() - frame.center(), frame.size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawEllipse(circle);

    // Moves the origin to the circle's center for the turn and back again; a bare rotate would
    // swing the gear around the widget's top left corner.
    painter.translate(circle.center());
    painter.rotate(rotation());
    painter.translate(-circle.center());
    HubDesign::SystemSymbol::paint(painter, circle, u"gearshape.fill", symbolPixelSize, foreground());
}

bool IslandSettingsButton::hitButton(const QPoint& pos) const
{
    // Only the circle takes clicks, not the corners of its square.
    const double radius = HubDesign::HubSize::islandStripButton / 2;
    // Measures from the middle of the pixel, so opposite edges count alike: in a width of 20,
    // pixels 0 and 19 lie at -9.5 and +9.5.
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    return std::hypot(offset.x(), offset.y()) <= radius;
}

void IslandSettingsButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void IslandSettingsButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void IslandSettingsButton::setHovering(bool hovering)
{
    if (m_isHovering == hovering)
        return;
    m_isHovering = hovering;
    // Taken before the driver starts, since its progress steps overwrite m_hover and the blend
    // needs a fixed start.
    m_hoverFrom = m_hover;
    const bool reduces = HubDesign::IslandEnvironment::reducesMotion(this);
    m_driver->play(HubDesign::HubMotion::resolved(HubDesign::HubMotion::control, reduces));
}

void IslandSettingsButton::activate() { m_model.requestSettings(); }

} // namespace NotchKit
