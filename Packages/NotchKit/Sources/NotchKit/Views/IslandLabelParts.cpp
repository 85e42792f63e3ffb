/*
 * Gives the strip's labels their fonts, measurements, row layout, accessibility and painted parts.
 * The parts take their size hints from the same textWidth, symbolWidth and rowHeight that callers
 * use to work out a width in advance, so the two agree. Accessibility goes through dynamic
 * properties on the label, which a factory installed once reads to build the interface. ClockText
 * is a loop of its own: refresh reads the clock, asks the subclass for the text and, while
 * visible, schedules the next refresh.
 */
#include <NotchKit/Views/IslandLabelParts.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace NotchKit::IslandLabelParts {

namespace {

constexpr const char* oneElementProperty = "brimvale.oneElement";
constexpr const char* valueProperty = "brimvale.accessibleValue";
constexpr int spacing = static_cast<int>(HubDesign::HubSpacing::s4);

// Reads name and value from the widget at each request, so nothing has to be kept in step here.
// The children are hidden, or the symbol and text parts could turn up as elements of their own.
class OneElementAccessible final : public QAccessibleWidget {
public:
    explicit OneElementAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return widget()->accessibleName();
        if (kind == QAccessible::Value)
            return widget()->property(valueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* oneElementFactory(const QString&, QObject* object)
{
    // Only widgets marked by presentAsOneElement are taken; null leaves the others to Qt's
    // remaining factories.
    if (object && object->isWidgetType() && object->property(oneElementProperty).toBool())
        return new OneElementAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QFont textFont() { return HubDesign::HubFont::islandStripLabel(); }

QFont symbolFont() { return HubDesign::SystemSymbol::font(textFont().pixelSize()); }

int textWidth(const QString& text, double minimumWidth)
{
    const double width = QFontMetricsF(textFont()).horizontalAdvance(text);
    // Rounded up so the last glyph is not cut: 41.2 becomes 42. The minimum is applied first and
    // is rounded the same way.
    return static_cast<int>(std::ceil(std::max(width, minimumWidth)));
}

int symbolWidth(const QString& systemImage)
{
    return static_cast<int>(
        std::ceil(QFontMetricsF(symbolFont()).horizontalAdvance(HubDesign::SystemSymbol::text(systemImage))));
}

int rowWidth(std::initializer_list<int> partWidths)
{
    int width = 0;
    for (const int part : partWidths)
        width += part;
    // Spacing lies only between parts: widths 16, 30 and 25 give 71 plus two gaps of 4, so 79. A
    // single part gets none.
    return partWidths.size() > 1 ? width + spacing * static_cast<int>(partWidths.size() - 1) : width;
}

int rowHeight()
{
    return static_cast<int>(
        std::ceil(std::max(QFontMetricsF(textFont()).height(), QFontMetricsF(symbolFont()).height())));
}

QHBoxLayout* makeRow(QWidget* label)
{
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The layout holds the label at its size hint, so a part that grows, shows or hides resizes
    // the label itself.
    row->setSizeConstraint(QLayout::SetFixedSize);
    return row;
}

void presentAsOneElement(QWidget* label)
{
    // The factory is global to the process, so it is installed with the first label and shared by
    // later ones.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(oneElementFactory); });
    label->setProperty(oneElementProperty, true);
}

void setAccessibleValue(QWidget* label, const QString& value)
{
    // An unchanged value is not announced again.
    if (label->property(valueProperty).toString() == value)
        return;
    label->setProperty(valueProperty, value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(label, value);
        QAccessible::updateAccessibility(&event);
    }
}

SymbolPart::SymbolPart(const QString& systemImage, QWidget* parent) : QWidget(parent), m_systemImage(systemImage)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolPart::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void SymbolPart::setOpacity(double opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

QSize SymbolPart::sizeHint() const { return {symbolWidth(m_systemImage), rowHeight()}; }

void SymbolPart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_systemImage, textFont().pixelSize(), m_color);
}

TextPart::TextPart(QWidget* parent, double minimumWidth) : QWidget(parent), m_minimumWidth(minimumWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(textFont());
}

void TextPart::setText(const QString& text)
{
    if (m_text == text)
        return;
    // Both widths are in whole pixels, so a new text of equal width is repainted without a new
    // layout. It must be worked out before m_text is replaced.
    const bool widthChanges = textWidth(text, m_minimumWidth) != textWidth(m_text, m_minimumWidth);
    m_text = text;
    if (widthChanges)
        updateGeometry();
    update();
}

void TextPart::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize TextPart::sizeHint() const { return {textWidth(m_text, m_minimumWidth), rowHeight()}; }

void TextPart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont());
    painter.setPen(m_color);
    // Outside text too is drawn as it is: painting never reads markup.
    painter.drawText(QRectF(rect()), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

ClockText::ClockText(HubCore::Scheduler& scheduler, QWidget* parent) : QWidget(parent), m_scheduler(scheduler)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(textFont());
    presentAsOneElement(this);
}

QSize ClockText::sizeHint() const { return {textWidth(m_text), rowHeight()}; }

void ClockText::refresh()
{
    const QDateTime now = m_scheduler.clock().wallNow().toLocalTime();
    const QString text = textAt(now);
    if (isVisible()) {
        // Wakes at the next boundary of the span; a wake that comes early just waits again.
        const qint64 spanMs = span() * 1000LL;
        // At 10:15:42.300 with a span of 60 seconds, 42,300 ms have passed and the next wake is
        // 17.7 seconds away. Exactly on a boundary the remainder is 0 and a full span is waited,
        // so the delay is never zero.
        const qint64 into = (now.time().msecsSinceStartOfDay()) % spanMs;
        m_tick = m_scheduler.after(static_cast<double>(spanMs - into) / 1000.0, [this] { refresh(); });
    } else {
        m_tick.reset();
    }
    setAccessibleName(text);
    // The same text needs no new layout and sends no signal.
    if (text == m_text) {
        update();
        return;
    }
    const bool widthChanges = textWidth(text) != textWidth(m_text);
    m_text = text;
    if (widthChanges)
        updateGeometry();
    update();
    // Sent last, so a listener that calls text() or sizeHint() gets the new state.
    Q_EMIT textChanged();
}

void ClockText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The widget already counts as visible here, so this refresh starts the ticking and replaces a
    // text that grew old while hidden.
    refresh();
}

void ClockText::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tick.reset();
}

void ClockText::changeEvent(QEvent* event)
{
    // The subclass may format by locale, so the text is built again rather than only repainted.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void ClockText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont());
    painter.setPen(color());
    painter.drawText(QRectF(rect()), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace NotchKit::IslandLabelParts
