#include <NotchKit/Geometry/IslandShapeRegion.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <vector>

namespace NotchKit {

namespace {

// Coverage of at least half a pixel, in 8-bit alpha.
constexpr int halfCovered = 128;

} // namespace

QRegion islandShapeRegion(const QPainterPath& shape, double ratio)
{
    if (shape.isEmpty())
        return {};
    const QPainterPath scaled = QTransform::fromScale(ratio, ratio).map(shape);
    const QRect box = scaled.boundingRect().toAlignedRect();
    if (box.isEmpty())
        return {};
    QImage coverage(box.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft());
        painter.fillPath(scaled, Qt::black);
    }
    // One band per row, its runs left to right: the order QRegion::setRects asks for.
    std::vector<QRect> runs;
    runs.reserve(static_cast<std::size_t>(box.height()) * 2);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* row = coverage.constScanLine(y);
        int x = 0;
        while (x < coverage.width()) {
            while (x < coverage.width() && row[x] < halfCovered)
                ++x;
            const int start = x;
            while (x < coverage.width() && row[x] >= halfCovered)
                ++x;
            if (x > start)
                runs.emplace_back(box.x() + start, box.y() + y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

} // namespace NotchKit
