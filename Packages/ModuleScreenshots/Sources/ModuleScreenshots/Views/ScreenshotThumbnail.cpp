/*
 * Paints the picture of one file and lets the file be dragged out. The first show starts a load,
 * the loader answers later through a callback, and the image is painted if it still belongs to the
 * current path. m_generation ties the two ends together: each load or path change raises it, and
 * an answer carrying an older number is ignored.
 */
#include <ModuleScreenshots/Views/ScreenshotThumbnail.h>

#include <ModuleScreenshots/Views/ThumbnailLoader.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace ModuleScreenshots {

ScreenshotThumbnail::ScreenshotThumbnail(const QString& path, QSize size, ThumbnailLoading* loader, QWidget* parent)
    : QWidget(parent)
    , m_path(path)
    , m_size(size)
    , m_loader(loader)
{
    HubDesign::hideFromAccessibility(this);
    setFixedSize(size);
}

int ScreenshotThumbnail::maxPixelSize(QSize size, double scale)
{
    return int(std::floor(std::max(size.width(), size.height()) * scale * 2));
}

void ScreenshotThumbnail::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_image = QImage();
    update();
    // Before the first show only the counter moves; showEvent() then loads the new path.
    if (m_loadedOnce)
        load();
    else
        ++m_generation;
}

void ScreenshotThumbnail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loadedOnce)
        load();
}

void ScreenshotThumbnail::load()
{
    m_loadedOnce = true;
    // If one file's load gets number 1 and setPath() starts another with 2, the first answer still
    // carries 1 and is dropped. The QPointer below covers an answer that comes after the widget is
    // gone.
    const std::uint64_t generation = ++m_generation;
    if (!m_loader)
        return;
    QPointer<ScreenshotThumbnail> self(this);
    m_loader->thumbnail(m_path, maxPixelSize(m_size, devicePixelRatioF()), this, [self, generation](QImage image) {
        // A result for an earlier file is dropped.
        if (!self || generation != self->m_generation)
            return;
        self->m_image = std::move(image);
        self->update();
    });
}

void ScreenshotThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setClipPath(frame);
    painter.fillPath(frame, HubDesign::HubColor::Notch::surfaceElevated());
    if (m_image.isNull())
        return;
    // Fill the frame, keeping the aspect ratio; the clip cuts the overflow.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // An image of 104 by 52 in a frame of 52 by 34 is scaled to 68 by 34 and starts at x = -8, so
    // 8 pixels are cut on each side.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawImage(target, m_image);
}

// The caller owns the result; mouseMoveEvent() passes it on to the QDrag.
QMimeData* ScreenshotThumbnail::makeDragData() const
{
    auto* dragData = new QMimeData;
    if (QFileInfo(m_path).isFile())
        dragData->setUrls({QUrl::fromLocalFile(m_path)});
    return dragData;
}

void ScreenshotThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressAt = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void ScreenshotThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec(), which returns only when the drag ends, so later moves cannot start a
    // second drag from the same press.
    m_pressed = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeDragData());
    if (!m_image.isNull())
        drag->setPixmap(QPixmap::fromImage(m_image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    drag->exec(Qt::CopyAction);
}

} // namespace ModuleScreenshots
