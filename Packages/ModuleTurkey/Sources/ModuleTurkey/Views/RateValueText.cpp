/*
 * Draws one line of already formatted text and, when a change comes with an animation, scrolls the
 * old text out while the new one moves in. setText keeps both texts and the direction, the
 * driver's progress asks for repaints, and paintEvent works out both positions and opacities from
 * that progress. While the driver is not running, only the current text is drawn.
 */
#include <ModuleTurkey/Views/RateValueText.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/RollingCountText.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ModuleTurkey {

RateValueText::RateValueText(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_previous(text)
    , m_roll(new HubDesign::AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(m_roll, &HubDesign::AnimationDriver::progressed, this, [this] { update(); });
}

void RateValueText::setText(const QString& text, bool rises, const std::optional<HubDesign::HubAnimation>& animation)
{
    // Setting the same text again leaves the previous text and a running roll untouched.
    if (m_text == text)
        return;
    // Compared before m_text is overwritten. "9.9999" to "10.0000" goes from 6 to 7 characters and
    // asks for a new layout; "38.1234" to "38.2345" does not.
    const bool widthChanges = text.size() != m_text.size();
    m_previous = m_text;
    m_text = text;
    m_rises = rises;
    setAccessibleName(text);
    if (animation)
        m_roll->play(*animation);
    else
        m_roll->finishNow();
    if (widthChanges)
        updateGeometry();
    update();
}

void RateValueText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

bool RateValueText::isRolling() const { return m_roll->state() == QAbstractAnimation::Running; }

QSize RateValueText::sizeHint() const
{
    // Every digit as wide as the widest, so a new rate never shifts the column.
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(HubDesign::RollingCountText::textWidth(m_text, font(), locale()))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void RateValueText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setClipRect(rect());
    const QRectF area(rect());
    const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!isRolling()) {
        painter.setPen(m_color);
        painter.drawText(area, flags, m_text);
        return;
    }
    // Clamped because the value feeds setAlphaF, which takes 0 to 1.
    const double progress = std::clamp(m_roll->progress(), 0.0, 1.0);
    // With a height of 20 and progress 0.25, a rise draws the old text at -5 and the new one at
    // +15, one height apart; a fall flips both signs.
    const double travel = area.height() * (m_rises ? 1.0 : -1.0);
    QColor leaving = m_color;
    leaving.setAlphaF(static_cast<float>(m_color.alphaF() * (1.0 - progress)));
    painter.setPen(leaving);
    painter.drawText(area.translated(0, -travel * progress), flags, m_previous);
    QColor arriving = m_color;
    arriving.setAlphaF(static_cast<float>(m_color.alphaF() * progress));
    painter.setPen(arriving);
    painter.drawText(area.translated(0, travel * (1.0 - progress)), flags, m_text);
}

void RateValueText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace ModuleTurkey
