#pragma once

#include <NotchKit/Geometry/ScreenDescribing.h>

#include <HubDesign/Tokens/HubIsland.h>

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace NotchKit {

// One screen as the island sees it: its frame and the camera housing at its top edge. A screen
// without a housing gets a virtual one, a pill of fixed width hanging just below the top edge,
// so the rest of the island works the same everywhere. Qt's global coordinates, y downward.
struct NotchGeometry {
    QRectF screenFrame;
    // The housing's width and height; for a pill, the pill's.
    QSizeF notchSize;
    bool hasNotch = false;

    // The fixed window the island is drawn in: the expanded width plus a margin on each side.
    static constexpr QSizeF panelSize{HubDesign::HubIsland::expandedWidth + 2 * HubDesign::HubIsland::panelMargin, 492};

    NotchGeometry(QRectF screenFrame, QSizeF notchSize, bool hasNotch);
    // `forcePill` lays out every screen as one without a housing.
    NotchGeometry(const ScreenDescribing& screen, bool forcePill);
    // The same rule from plain numbers, for callers without a screen.
    NotchGeometry(QRectF screenFrame, double safeAreaTop, std::optional<double> auxiliaryLeftWidth,
                  std::optional<double> auxiliaryRightWidth, double menuBarHeight, bool forcePill);

    // The pill hangs below the top edge; a housing's island starts at it.
    double topOffset() const;
    // What content beside the camera must keep free: nothing for a pill.
    double cameraGap() const;
    // An island of `size`, centred horizontally, its top at the top edge less the offset.
    QRectF islandFrame(const QSizeF& size) const;
    // Hangs from the top edge, centred on whole pixels.
    QRectF panelFrame() const;

    friend bool operator==(const NotchGeometry&, const NotchGeometry&) = default;
};

} // namespace NotchKit
