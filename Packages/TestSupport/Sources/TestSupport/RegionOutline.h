#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QString>

#include <cmath>
#include <optional>

namespace TestSupport {

// Where a pixel region strays from an outline by more than `tolerance` pixels on some row: each
// row's first and last pixel against the outline's crossings of that row's middle, and no pixels
// on a row the outline misses. None when it follows the outline everywhere.
inline std::optional<QString> regionStraysFromOutline(const QRegion& region, const QPainterPath& outline,
                                                      double tolerance = 1)
{
    constexpr double step = 1.0 / 32;
    const QRectF bounds = outline.boundingRect();
    const int first = static_cast<int>(std::floor(bounds.top())) - 1;
    const int last = static_cast<int>(std::ceil(bounds.bottom())) + 1;
    for (int y = first; y <= last; ++y) {
        const double middle = y + 0.5;
        std::optional<double> left, right;
        for (double x = bounds.left() - 1; x <= bounds.right() + 1; x += step) {
            if (outline.contains(QPointF(x, middle))) {
                if (!left)
                    left = x;
                right = x;
            }
        }
        const QRect row = (region
                           & QRect(static_cast<int>(bounds.left()) - 4, y, static_cast<int>(bounds.width()) + 8, 1))
                              .boundingRect();
        if (!left) {
            if (!row.isEmpty())
                return QStringLiteral("row %1: pixels %2…%3 outside the outline")
                    .arg(y)
                    .arg(row.left())
                    .arg(row.right());
            continue;
        }
        // A run of whole pixels from `row.left()` up to (not including) `row.right() + 1`.
        if (row.isEmpty()) {
            if (*right - *left > 2 * tolerance)
                return QStringLiteral("row %1: no pixels where the outline spans %2…%3").arg(y).arg(*left).arg(*right);
            continue;
        }
        if (std::abs(row.left() - *left) > tolerance || std::abs(row.right() + 1 - *right) > tolerance)
            return QStringLiteral("row %1: pixels %2…%3, outline %4…%5")
                .arg(y)
                .arg(row.left())
                .arg(row.right() + 1)
                .arg(*left)
                .arg(*right);
    }
    return std::nullopt;
}

} // namespace TestSupport
