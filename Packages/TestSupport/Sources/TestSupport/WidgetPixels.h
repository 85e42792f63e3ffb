#pragma once

#include <QImage>
#include <QWidget>

namespace TestSupport {

// Whether `view` and its children paint any pixel that is not fully transparent.
inline bool drawsAnything(const QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const_cast<QWidget&>(view).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace TestSupport
