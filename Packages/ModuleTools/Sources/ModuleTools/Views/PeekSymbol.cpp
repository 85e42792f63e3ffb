/*
 * Paints one named symbol in one colour, centred on a fixed square widget that is sized once in
 * the constructor.
 */
#include <ModuleTools/Views/PeekSymbol.h>

#include <HubDesign/Components/SystemSymbol.h>

#include <QPainter>

#include <cmath>

namespace ModuleTools {

namespace {
constexpr double symbolPixelSize = 14;
}

PeekSymbol::PeekSymbol(QString name, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_color(std::move(color))
{
    // Rounded up so that a fractional symbol size would still fit; 14 gives a 14 by 14 square.
    const int side = static_cast<int>(std::ceil(symbolPixelSize));
    setFixedSize(side, side);
}

void PeekSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_name, symbolPixelSize, m_color);
}

} // namespace ModuleTools
