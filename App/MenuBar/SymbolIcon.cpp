/*
 * Renders a font symbol into a single pixmap icon at the application's device pixel ratio, or at 1
 * when there is no application object.
 */
#include <App/MenuBar/SymbolIcon.h>

#include <HubDesign/Components/SystemSymbol.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace Brimvale {

QIcon symbolIcon(QStringView name, const QColor& color, int pixelSize)
{
    const qreal ratio = std::max<qreal>(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    const int side = std::max(1, pixelSize);
    // A side of 16 at a ratio of 1.25 gives 20 pixels; rounding up keeps a fraction from cutting
    // the edge.
    const int pixels = static_cast<int>(std::ceil(side * ratio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        HubDesign::SystemSymbol::paint(painter, QRectF(0, 0, side, side), name, side, color);
    }
    return QIcon(pixmap);
}

} // namespace Brimvale
