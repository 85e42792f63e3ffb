#include <NotchKit/Geometry/IslandShapeRegion.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NotchKit {

namespace {

// Coverage of at least half a pixel, in 8-bit alpha.
constexpr int halfCovered = 128;
// Rows drawn at once: few enough spans that Qt fills them on this thread, not its pool.
constexpr int rowsPerPass = 12;

// The rows (from the box's top) that only vertical edges cross are marked false: their coverage
// is the same as that of their neighbours of the same kind, so one of them stands for all.
std::vector<bool> curvedRows(const QPainterPath& path, const QRect& box)
{
    std::vector<bool> curved(static_cast<std::size_t>(box.height()), false);
    const auto mark = [&](double top, double bottom) {
        const int from = std::max(0, static_cast<int>(std::floor(top)) - box.top() - 1);
        const int to = std::min(box.height() - 1, static_cast<int>(std::ceil(bottom)) - box.top());
        for (int row = from; row <= to; ++row)
            curved[static_cast<std::size_t>(row)] = true;
    };
    QPointF last;
    for (int index = 0; index < path.elementCount(); ++index) {
        const QPainterPath::Element element = path.elementAt(index);
        switch (element.type) {
        case QPainterPath::MoveToElement: mark(element.y, element.y); break;
        case QPainterPath::LineToElement:
            if (element.x != last.x())
                mark(std::min(last.y(), element.y), std::max(last.y(), element.y));
            else
                mark(element.y, element.y);
            break;
        case QPainterPath::CurveToElement: {
            double top = std::min(last.y(), element.y);
            double bottom = std::max(last.y(), element.y);
            for (int control = 1; control <= 2 && index + control < path.elementCount(); ++control) {
                top = std::min(top, path.elementAt(index + control).y);
                bottom = std::max(bottom, path.elementAt(index + control).y);
            }
            mark(top, bottom);
            index += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;
        }
        const QPainterPath::Element end = path.elementAt(std::min(index, path.elementCount() - 1));
        last = QPointF(end.x, end.y);
    }
    return curved;
}

} // namespace

QRegion islandShapeRegion(const QPainterPath& shape, double ratio)
{
    if (shape.isEmpty())
        return {};
    const QPainterPath scaled = QTransform::fromScale(ratio, ratio).map(shape);
    const QRect box = scaled.boundingRect().toAlignedRect();
    if (box.isEmpty())
        return {};
    // A long straight middle is drawn as one row: drawing and scanning every pixel of a large
    // island took a frame's budget while it moved.
    const std::vector<bool> curved = curvedRows(scaled, box);
    // Each drawn row and how many rows below it share its coverage.
    std::vector<std::pair<int, int>> rows;
    for (int row = 0; row < box.height();) {
        int next = row + 1;
        if (!curved[static_cast<std::size_t>(row)]) {
            while (next < box.height() && !curved[static_cast<std::size_t>(next)])
                ++next;
        }
        rows.emplace_back(row, next - row);
        row = next;
    }

    const int width = box.width();
    QImage coverage(width, rowsPerPass, QImage::Format_Alpha8);
    std::vector<QRect> runs;
    runs.reserve(rows.size() * 2);
    std::vector<QRect> band;
    std::vector<QRect> previous;
    int previousBottom = -1;
    for (std::size_t first = 0; first < rows.size();) {
        // Rows drawn together must lie within one image's height.
        const int top = rows[first].first;
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1].first < top + rowsPerPass)
            ++last;
        coverage.fill(0);
        {
            QPainter painter(&coverage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-box.left(), -(box.top() + top));
            painter.fillPath(scaled, Qt::black);
        }
        for (std::size_t index = first; index <= last; ++index) {
            const auto [row, height] = rows[index];
            const uchar* line = coverage.constScanLine(row - top);
            const int y = box.top() + row;
            // One band per row, its runs left to right: the order QRegion::setRects asks for.
            band.clear();
            for (int x = 0; x < width;) {
                while (x < width && line[x] < halfCovered)
                    ++x;
                const int start = x;
                while (x < width && line[x] >= halfCovered)
                    ++x;
                if (x > start)
                    band.emplace_back(box.left() + start, y, x - start, height);
            }
            // A row like the one above it makes that band taller.
            const bool same = previousBottom == y && band.size() == previous.size()
                              && std::equal(band.begin(), band.end(), previous.begin(),
                                            [](const QRect& a, const QRect& b) {
                                                return a.left() == b.left() && a.width() == b.width();
                                            });
            if (same && !band.empty()) {
                for (std::size_t piece = 0; piece < band.size(); ++piece)
                    runs[runs.size() - band.size() + piece].setHeight(runs[runs.size() - band.size() + piece].height()
                                                                      + height);
            } else {
                runs.insert(runs.end(), band.begin(), band.end());
                previous = band;
            }
            previousBottom = y + height;
        }
        first = last + 1;
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

} // namespace NotchKit
