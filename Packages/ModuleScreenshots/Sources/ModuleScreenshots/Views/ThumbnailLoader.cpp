#include <ModuleScreenshots/Views/ThumbnailLoader.h>

#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <malloc.h>

#include <cstdint>

namespace ModuleScreenshots {

QImage ThumbnailLoader::decode(const QString& path, int maxPixelSize)
{
    if (maxPixelSize <= 0)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // Orientations that swap the sides are applied after the decode, so scale the stored size.
    if (size.width() > maxPixelSize || size.height() > maxPixelSize)
        size = size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
    const QSize stored = reader.size();
    reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // The decoder may hold the whole picture on the way; the allocator would keep those pages.
    if (std::int64_t(stored.width()) * stored.height() > 4'000'000)
        malloc_trim(0);
    return image;
}

void ThumbnailLoader::thumbnail(const QString& path, int maxPixelSize, QObject* context, Answer answer)
{
    QPointer<QObject> guard(context);
    m_pool.start([path, maxPixelSize, guard, answer = std::move(answer)]() mutable {
        QImage image = decode(path, maxPixelSize);
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(), [answer = std::move(answer), image = std::move(image)] { answer(image); },
            Qt::QueuedConnection);
    });
}

} // namespace ModuleScreenshots
