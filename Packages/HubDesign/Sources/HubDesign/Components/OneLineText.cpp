/*
 * Keeps the full string and cuts it afresh to the current width at every paint, so widening the
 * widget brings hidden text back. Text and font changes renew the size hint that layouts work
 * from, while colour, alignment and elide mode only ask for a repaint.
 */
#include <HubDesign/Components/OneLineText.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace HubDesign {

OneLineText::OneLineText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void OneLineText::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void OneLineText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void OneLineText::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

void OneLineText::setElideMode(Qt::TextElideMode mode)
{
    if (m_elideMode == mode)
        return;
    m_elideMode = mode;
    update();
}

QString OneLineText::displayedText() const
{
    return QFontMetricsF(font()).elidedText(m_text, m_elideMode, width(), Qt::TextSingleLine);
}

int OneLineText::textWidth() const
{
    // Rounded up, because a width even a fraction too small would cut the text: 41.2 pixels ask
    // for 42, not 41.
    return static_cast<int>(std::ceil(QFontMetricsF(font()).size(Qt::TextSingleLine, m_text).width()));
}

QSize OneLineText::sizeHint() const
{
    return {textWidth(), static_cast<int>(std::ceil(QFontMetricsF(font()).height()))};
}

QSize OneLineText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void OneLineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    // Only the horizontal part of the stored alignment counts. A vertical flag passed to
    // setAlignment() is dropped here, and the line stays centred vertically.
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(rect(), int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, displayedText());
}

void OneLineText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace HubDesign
