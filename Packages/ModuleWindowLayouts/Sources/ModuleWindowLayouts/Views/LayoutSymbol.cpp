/*
 * Paints one system symbol in a square widget of fixed size. A colour change schedules a repaint
 * but leaves the geometry alone.
 */
#include <ModuleWindowLayouts/Views/LayoutSymbol.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QPainter>

#include <cmath>

namespace ModuleWindowLayouts {

LayoutSymbol::LayoutSymbol(const QString& systemImage, double pixelSize, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_pixelSize(pixelSize)
    , m_color(color)
{
    HubDesign::hideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LayoutSymbol::setColor(const QColor& color)
{
    // Callers may set the colour on every refresh; an equal one costs no repaint.
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize LayoutSymbol::sizeHint() const
{
    // Rounded up so that a fractional size is not cut off: 13.5 gives a side of 14.
    const int side = static_cast<int>(std::ceil(m_pixelSize));
    return {side, side};
}

void LayoutSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HubDesign::SystemSymbol::paint(painter, rect(), m_systemImage, m_pixelSize, m_color);
}

} // namespace ModuleWindowLayouts
