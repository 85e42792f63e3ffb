/*
 * Works out where the island sits on a screen. read() reduces a screen description to plain
 * numbers, and the constructor that takes those numbers decides between a camera housing and a
 * pill. That choice is kept in hasNotch, which later sets the offset from the top edge and the gap
 * kept for the camera.
 */
#include <NotchKit/Geometry/NotchGeometry.h>

#include <HubDesign/Tokens/HubIsland.h>

#include <algorithm>
#include <cmath>

namespace NotchKit {

namespace HubIsland = HubDesign::HubIsland;

NotchGeometry::NotchGeometry(QRectF frame, QSizeF size, bool notch)
    : screenFrame(frame)
    , notchSize(size)
    , hasNotch(notch)
{
}

NotchGeometry::NotchGeometry(QRectF frame, double safeAreaTop, std::optional<double> auxiliaryLeftWidth,
                             std::optional<double> auxiliaryRightWidth, double menuBarHeight, bool forcePill)
    : screenFrame(frame)
{
    if (!forcePill && auxiliaryLeftWidth && auxiliaryRightWidth && safeAreaTop > 0) {
        // The housing is what the two side areas leave free: a 1512-wide frame with 656 on each
        // side gives 200. Side areas that fill the whole frame leave nothing, and the screen falls
        // through to the pill.
        const double width = frame.width() - *auxiliaryLeftWidth - *auxiliaryRightWidth;
        if (width > 0) {
            notchSize = QSizeF(width, safeAreaTop);
            hasNotch = true;
            return;
        }
    }
    // The floor of 1 keeps the pill from having no height when the band is reported as 0.
    notchSize = QSizeF(HubIsland::virtualNotchWidth, std::max(1.0, menuBarHeight));
    hasNotch = false;
}

namespace {

NotchGeometry read(const ScreenDescribing& screen, bool forcePill)
{
    const QRectF frame = screen.frame();
    // Downward y: the top band is what lies between the frame's and the visible frame's tops.
    double menuBarHeight = screen.visibleFrame().top() - frame.top();
    // Zero or less means no panel takes space at the top edge.
    if (!(menuBarHeight > 0))
        menuBarHeight = screen.statusBarThickness();
    const auto housing = screen.housing();
    return NotchGeometry(frame, housing ? housing->safeAreaTop : 0.0,
                         housing ? std::optional(housing->leftAreaWidth) : std::nullopt,
                         housing ? std::optional(housing->rightAreaWidth) : std::nullopt, menuBarHeight, forcePill);
}

} // namespace

NotchGeometry::NotchGeometry(const ScreenDescribing& screen, bool forcePill) : NotchGeometry(read(screen, forcePill)) {}

double NotchGeometry::topOffset() const { return hasNotch ? 0.0 : HubIsland::pillTopOffset; }

double NotchGeometry::cameraGap() const { return hasNotch ? notchSize.width() : 0.0; }

QRectF NotchGeometry::islandFrame(const QSizeF& size) const
{
    // Not rounded, unlike panelFrame(): on a 1365-wide screen starting at 0, a 200-wide island
    // begins at 582.5.
    return QRectF(screenFrame.center().x() - size.width() / 2, screenFrame.top() + topOffset(), size.width(),
                  size.height());
}

QRectF NotchGeometry::panelFrame() const
{
    // std::round takes halves away from zero.
    const double x = std::round(screenFrame.center().x() - panelSize.width() / 2);
    return QRectF(QPointF(x, screenFrame.top()), panelSize);
}

} // namespace NotchKit
