#include <HubDesign/Components/RollingCountText.h>

#include <HubDesign/Components/AnimationDriver.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace HubDesign {

RollingCountText::RollingCountText(int value, QWidget* parent)
    : QWidget(parent), m_value(value), m_previous(value), m_roll(new AnimationDriver(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_roll, &AnimationDriver::progressed, this, [this] { changed(); });
}

QString RollingCountText::textOf(int value) const
{
    return m_format ? m_format(value, locale()) : locale().toString(value);
}

QString RollingCountText::text() const { return textOf(m_value); }

void RollingCountText::setValue(int value, const std::optional<HubAnimation>& animation)
{
    if (m_value == value)
        return;
    const bool widthChanges = textOf(value).size() != text().size();
    m_previous = m_value;
    m_value = value;
    if (animation)
        m_roll->play(*animation);
    else
        m_roll->finishNow();
    if (widthChanges)
        updateGeometry();
    changed();
}

void RollingCountText::setFormat(Format format)
{
    m_format = std::move(format);
    m_layouts.clear();
    updateGeometry();
    changed();
}

void RollingCountText::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    changed();
}

void RollingCountText::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    changed();
}

bool RollingCountText::isRolling() const { return m_roll->state() == QAbstractAnimation::Running; }

double RollingCountText::textWidth(const QString& text, const QFont& font, const QLocale& locale)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (int digit = 0; digit <= 9; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(digit)));
    // Separators and signs keep their own width; every digit is given the widest digit's.
    double width = 0;
    for (const QChar character : text)
        width += character.isDigit() ? widest : metrics.horizontalAdvance(character);
    return width;
}

QSize RollingCountText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(textWidth(text(), font(), locale()))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void RollingCountText::changed()
{
    update();
    Q_EMIT drawingChanged();
}

void RollingCountText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void RollingCountText::paint(QPainter& painter)
{
    painter.save();
    paintNumber(painter);
    painter.restore();
}

void RollingCountText::paintNumber(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setClipRect(rect());
    if (!isRolling()) {
        painter.setPen(m_color);
        drawText(painter, text(), 0);
        return;
    }
    const double progress = std::clamp(m_roll->progress(), 0.0, 1.0);
    // Counting up the new number rises from below; counting down it drops from above.
    const double direction = m_value > m_previous ? 1.0 : -1.0;
    const double travel = height() * direction;
    QColor leaving = m_color;
    leaving.setAlphaF(static_cast<float>(m_color.alphaF() * (1.0 - progress)));
    painter.setPen(leaving);
    drawText(painter, textOf(m_previous), -travel * progress);
    QColor arriving = m_color;
    arriving.setAlphaF(static_cast<float>(m_color.alphaF() * progress));
    painter.setPen(arriving);
    drawText(painter, text(), travel * (1.0 - progress));
}

const QStaticText& RollingCountText::layoutOf(const QString& text)
{
    for (const auto& [shown, layout] : m_layouts)
        if (shown == text)
            return layout;
    // A roll shows two texts; older ones are not drawn again.
    if (m_layouts.size() >= 2)
        m_layouts.erase(m_layouts.begin());
    QStaticText layout(text);
    layout.setTextFormat(Qt::PlainText);
    layout.prepare(QTransform(), font());
    ++m_layoutsMade;
    return m_layouts.emplace_back(text, std::move(layout)).second;
}

// As one line aligned in the view, the way QPainter::drawText places it.
void RollingCountText::drawText(QPainter& painter, const QString& text, double yOffset)
{
    const QStaticText& layout = layoutOf(text);
    const QSizeF size = layout.size();
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), m_alignment);
    double x = 0;
    if (alignment & Qt::AlignRight)
        x = width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = (width() - size.width()) / 2;
    double y = 0;
    if (alignment & Qt::AlignBottom)
        y = height() - size.height();
    else if (alignment & Qt::AlignVCenter)
        y = (height() - size.height()) / 2;
    painter.drawStaticText(QPointF(x, y + yOffset), layout);
}

void RollingCountText::changeEvent(QEvent* event)
{
    // The digits follow the user's locale, also when it changes while shown.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        m_layouts.clear();
        updateGeometry();
        changed();
    }
    QWidget::changeEvent(event);
}

} // namespace HubDesign
