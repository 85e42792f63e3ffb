/*
 * Draws the tray icon at whatever size is asked for, and carries a theme icon name beside the
 * drawn pixmaps. icon() picks the name and gives a new engine to a QIcon, which owns it. Pixmap
 * requests of either kind end in scaledPixmap(), which makes a transparent pixmap and has paint()
 * fill it.
 */
#include <App/MenuBar/MenuBarIconEngine.h>

#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace Brimvale {

namespace {

constexpr auto trayGlyph = u"rectangle.topthird.inset.filled";

} // namespace

QIcon MenuBarIconEngine::icon()
{
    // The theme is asked once, when the icon is made; the engine keeps that name from then on.
    const bool hasSymbolic = QIcon::hasThemeIcon(symbolicIconName);
    return QIcon(new MenuBarIconEngine(hasSymbolic ? symbolicIconName : appIconName));
}

MenuBarIconEngine::MenuBarIconEngine(QString name) : m_name(std::move(name)) {}

void MenuBarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    const qreal side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    // About a sixteenth of the side, at least one pixel: enough to ring the glyph at 16 px.
    const qreal outline = std::max<qreal>(1.0, std::round(side / 16));
    const QPointF centre = QRectF(rect).center();
    // The square is inset by the outline so that the shifted copies below stay inside it. At 32
    // pixels the outline is 2 and the glyph 28 wide, and the copies reach exactly to the edges.
    const QRectF glyphRect =
        QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).adjusted(outline, outline, -outline, -outline);
    const double glyphSize = glyphRect.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Eight dark copies, one step towards each side and corner, form the ring; the light glyph has
    // to come last to cover their middle.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0)
                HubDesign::SystemSymbol::paint(*painter, glyphRect.translated(dx * outline, dy * outline), trayGlyph,
                                               glyphSize, HubDesign::HubColor::Notch::background());
        }
    }
    HubDesign::SystemSymbol::paint(*painter, glyphRect, trayGlyph, glyphSize,
                                   HubDesign::HubColor::Notch::textPrimary());
    painter->restore();
}

QPixmap MenuBarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap MenuBarIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // A 16 by 16 request at a scale of 1.5 gives 24 by 24 pixels.
    const qreal ratio = std::max<qreal>(1.0, scale);
    QPixmap pixmap(
        QSize(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio))));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
    }
    // Set only after painting: paint() was given the rectangle in device pixels, and a ratio set
    // earlier would scale the drawing a second time.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QList<QSize> MenuBarIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    // The sizes panels draw tray items at.
    return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
}

QString MenuBarIconEngine::iconName() { return m_name; }

QString MenuBarIconEngine::key() const { return QStringLiteral("MenuBarIconEngine"); }

QIconEngine* MenuBarIconEngine::clone() const { return new MenuBarIconEngine(m_name); }

} // namespace Brimvale
