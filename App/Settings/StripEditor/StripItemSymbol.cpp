/*
 * Draws a single system symbol in a grey that depends on the contrast setting. Changes in the
 * island environment trigger a repaint, and the colour is looked up during painting, so no colour
 * is stored.
 */
#include <App/Settings/StripEditor/StripItemSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QPainter>

#include <cmath>

namespace Brimvale {

StripItemSymbol::StripItemSymbol(QString systemImage, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(std::move(systemImage))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

QSize StripItemSymbol::sizeHint() const
{
    // A symbol glyph is as wide as it is tall, with a little room for its ascent.
    const int side = int(std::ceil(pointSize * 4 / 3));
    // With a point size of 12 the side is 12 × 4 / 3 = 16, the same size paintEvent passes for the
    // glyph.
    return {side, side};
}

QColor StripItemSymbol::color(const QWidget* widget)
{
    return HubDesign::IslandEnvironment::increasesContrast(widget) ? QColor(209, 209, 214) : QColor(174, 174, 178);
}

void StripItemSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), m_systemImage, pointSize * 4 / 3, color(this));
}

} // namespace Brimvale
