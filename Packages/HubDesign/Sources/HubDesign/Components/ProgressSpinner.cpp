/*
 * Turns an open arc with a repeating timer that runs while the widget is visible and motion is not
 * reduced; the angle outlives a stop, so the arc resumes where it stood.
 */
#include <HubDesign/Components/ProgressSpinner.h>

#include <HubDesign/Components/IslandEnvironment.h>

#include <QPainter>

namespace HubDesign {

namespace {
constexpr int stepMilliseconds = 80;
constexpr int stepDegrees = 30;
constexpr int arcDegrees = 270;
} // namespace

ProgressSpinner::ProgressSpinner(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(stepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a full turn, so one takes 960 ms; 330 wraps to 0.
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
    IslandEnvironment::follow(this, [this] { syncTimer(); });
}

void ProgressSpinner::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void ProgressSpinner::showEvent(QShowEvent*) { syncTimer(); }

void ProgressSpinner::hideEvent(QHideEvent*) { m_timer.stop(); }

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color ? m_color() : palette().color(QPalette::PlaceholderText), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // QPainter counts angles in sixteenths of a degree, counter-clockwise, so the minus sign turns
    // the arc clockwise.
    painter.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), -m_angle * 16, arcDegrees * 16);
}

void ProgressSpinner::syncTimer()
{
    if (isVisible() && !IslandEnvironment::reducesMotion(this))
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace HubDesign
