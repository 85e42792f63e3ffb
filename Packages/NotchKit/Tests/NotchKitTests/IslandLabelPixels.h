#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// Pixel checks for the strip's labels, drawn over black so coverage only darkens a colour.
namespace LabelPixels {

inline QImage render(QWidget& widget)
{
    widget.adjustSize();
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether some pixel in `region` is `color` at some coverage (at least half): antialiased text
// keeps its hue, so a white digit and a yellow one tell apart at any stroke width.
inline bool hasInk(const QImage& image, const QColor& color, QRect region = {}, int tolerance = 14)
{
    if (region.isNull())
        region = image.rect();
    region &= image.rect();
    const int peak = std::max({color.red(), color.green(), color.blue()});
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const double coverage = std::max({pixel.red(), pixel.green(), pixel.blue()}) / double(peak);
            if (coverage < 0.5 || coverage > 1.05)
                continue;
            const auto near = [&](int got, int want) { return std::abs(got - int(want * coverage)) <= tolerance; };
            if (near(pixel.red(), color.red()) && near(pixel.green(), color.green())
                && near(pixel.blue(), color.blue()))
                return true;
        }
    }
    return false;
}

// The brightest channel value in `region`: full coverage shows a grey at its own level.
inline int brightest(const QImage& image, QRect region = {})
{
    if (region.isNull())
        region = image.rect();
    region &= image.rect();
    int best = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            best = std::max(best, image.pixelColor(x, y).red());
    return best;
}

inline bool isColor(const QImage& image, QPoint at, const QColor& color, int tolerance = 3)
{
    const QColor pixel = image.pixelColor(at);
    return std::abs(pixel.red() - color.red()) <= tolerance && std::abs(pixel.green() - color.green()) <= tolerance
           && std::abs(pixel.blue() - color.blue()) <= tolerance;
}

} // namespace LabelPixels
