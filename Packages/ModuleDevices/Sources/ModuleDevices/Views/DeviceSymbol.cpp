/*
 * Paints a named symbol in one colour inside a fixed-size widget. The size is settled in the
 * constructor, while name and colour can change later; each change asks for a repaint, and
 * paintEvent draws from the current values.
 */
#include <ModuleDevices/Views/DeviceSymbol.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ModuleDevices {

DeviceSymbol::DeviceSymbol(QString name, QColor color, double pixelSize, double boxWidth, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_color(std::move(color))
    , m_pixelSize(pixelSize)
{
    HubDesign::hideFromAccessibility(this);
    // Rounded up so a fractional size still fits. A symbol of 14 in a box of 20 makes a widget 20
    // by 14; a box of 0 makes it 14 by 14.
    const int side = static_cast<int>(std::ceil(pixelSize));
    setFixedSize(std::max(side, static_cast<int>(std::ceil(boxWidth))), side);
}

void DeviceSymbol::setName(const QString& name)
{
    // An unchanged name skips the repaint, so callers can set it on each update.
    if (m_name == name)
        return;
    m_name = name;
    update();
}

void DeviceSymbol::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void DeviceSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_name, m_pixelSize, m_color);
}

} // namespace ModuleDevices
