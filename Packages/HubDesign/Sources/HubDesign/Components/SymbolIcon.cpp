/*
 * Renders a named symbol into a transparent, square pixmap and wraps it as an icon.
 */
#include <HubDesign/Components/SymbolIcon.h>

#include <HubDesign/Components/SystemSymbol.h>

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace HubDesign {

QIcon symbolIcon(QStringView name, const QColor& color, int pixelSize, qreal devicePixelRatio)
{
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatio);
    const int side = std::max(1, pixelSize);
    // The pixmap is sized in device pixels but painted in logical ones: 16 at a ratio of 1.5 gives
    // 24 device pixels.
    QPixmap pixmap(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        SystemSymbol::paint(painter, QRectF(0, 0, side, side), name, side, color);
    }
    return QIcon(pixmap);
}

} // namespace HubDesign
