#pragma once

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace NotchKit {

// Runs `draw` once per band of a few device rows of `area`, clipped to that band. Qt hands a
// fill of many spans to its thread pool and waits for it, and on a busy core the frame then waits
// for the pool's turn too; no band has that many spans. Each pixel is drawn exactly as at once.
// At a fractional ratio the bands would not meet on whole device rows, so `draw` runs once.
template <typename Draw>
void paintInBands(QPainter& painter, const QRectF& area, qreal ratio, Draw&& draw)
{
    constexpr int deviceRows = 32;
    const QRect bounds = area.toAlignedRect();
    if (ratio < 1 || ratio != std::floor(ratio) || bounds.height() * ratio <= deviceRows) {
        draw();
        return;
    }
    const int step = std::max(1, deviceRows / static_cast<int>(ratio));
    for (int top = bounds.top(); top <= bounds.bottom(); top += step) {
        painter.save();
        painter.setClipRect(QRect(bounds.left(), top, bounds.width(), step), Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

} // namespace NotchKit
