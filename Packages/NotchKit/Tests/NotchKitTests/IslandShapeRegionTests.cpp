/*
 * Compares the pixel region computed for an island outline with a reference made by painting that
 * outline antialiased and keeping the pixels at least half covered. Both are turned into masks
 * over the same box in device pixels, so one image comparison checks every pixel at fractional
 * positions and several scale ratios.
 */
#include <NotchKit/Geometry/IslandShapeRegion.h>
#include <NotchKit/Views/NotchRootView.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

using namespace NotchKit;

namespace {

// The pixels the antialiased outline covers at least half of, drawn whole.
QImage coveredPixels(const QPainterPath& shape, double ratio, const QRect& box)
{
    // One byte per pixel, so a scan line can be indexed directly by x.
    QImage coverage(box.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is in device pixels and the path is scaled before filling, so this shift moves the
    // box's corner to the image's origin without being scaled itself.
    painter.translate(-box.topLeft());
    painter.fillPath(QTransform::fromScale(ratio, ratio).map(shape), Qt::black);
    // Painting has to end before the coverage is read.
    painter.end();
    QImage pixels(box.size(), QImage::Format_Alpha8);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            pixels.scanLine(y)[x] = coverage.constScanLine(y)[x] >= 128 ? 255 : 0;
    return pixels;
}

// The region's rectangles are in device coordinates, so the box's corner is subtracted; each must
// lie within the box, as the writes are not clipped.
QImage regionPixels(const QRegion& region, const QRect& box)
{
    QImage pixels(box.size(), QImage::Format_Alpha8);
    pixels.fill(0);
    for (const QRect& rect : region)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                pixels.scanLine(y - box.top())[x - box.left()] = 255;
    return pixels;
}

} // namespace

// Rows crossed by straight sides alone are worked out once for the whole run of them; every row,
// curved or straight, must still hold exactly the pixels the outline covers at least half of.
TEST(IslandShapeRegion, holdsThePixelsTheOutlineCoversAtLeastHalfOf)
{
    const struct {
        const char* name;
        QRectF rect;
        double top;
        double bottom;
        double ratio;
    } rows[] = {
        {"open island at a fraction of a pixel", QRectF(20.3, 0.6, 640.45, 287.7), 24, 32, 1},
        {"open island at 2x", QRectF(20.3, 0.6, 640.45, 287.7), 24, 32, 2},
        {"open island at 1.5x", QRectF(7.25, 0.5, 500.6, 200.35), 14, 30, 1.5},
        {"round-ended pill", QRectF(3.5, 0, 200, 24.5), 12, 12, 2},
        {"square top, round bottom", QRectF(0, 0, 300, 120.2), 0, 40, 1},
        {"tall and narrow", QRectF(1.7, 2.2, 30.3, 400.9), 6, 10, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QPainterPath shape = NotchRootView::shape(row.rect, row.top, row.bottom);
        const QRegion region = islandShapeRegion(shape, row.ratio);
        // Rounds outwards to whole pixels, so partly covered edges stay inside: a left edge at
        // 20.3 becomes 40.6 at 2x, and the box starts at 40.
        const QRect box = QTransform::fromScale(row.ratio, row.ratio).map(shape).boundingRect().toAlignedRect();
        ASSERT_FALSE(region.isEmpty());
        EXPECT_TRUE(box.contains(region.boundingRect()));
        EXPECT_EQ(regionPixels(region, box), coveredPixels(shape, row.ratio, box));
    }
}
