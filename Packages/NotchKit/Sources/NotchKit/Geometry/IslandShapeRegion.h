#pragma once

#include <QPainterPath>
#include <QRegion>

namespace NotchKit {

// The pixels of `shape` scaled by `ratio`, as a window's shape or mask: a pixel belongs when the
// antialiased outline covers at least half of it. A region made from the flattened outline's
// polygon instead leaves the round ends faceted, which shows wherever nothing blends the edge
// (an X11 bounding shape without a compositor, a widget mask).
QRegion islandShapeRegion(const QPainterPath& shape, double ratio = 1);

} // namespace NotchKit
