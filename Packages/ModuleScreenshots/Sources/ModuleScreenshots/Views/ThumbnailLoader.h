#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QThreadPool;

namespace ModuleScreenshots {

// Decodes small pictures of image files off the main thread.
class ThumbnailLoading {
public:
    using Answer = std::function<void(QImage)>;
    virtual ~ThumbnailLoading() = default;
    // A null image when the file cannot be decoded. Answers on `context`'s thread, never during
    // the call; not at all when `context` is gone.
    virtual void thumbnail(const QString& path, int maxPixelSize, QObject* context, Answer answer) = 0;
};

// The decoder of every thumbnail: the file's orientation applied, decoded straight to the
// scaled size (the longer side at most `maxPixelSize`), never at full size, on `pool`, which
// must outlive it and whose owner drops what waits and waits for what runs before the image
// plugins go.
class ThumbnailLoader final : public ThumbnailLoading {
public:
    explicit ThumbnailLoader(QThreadPool& pool) : m_pool(pool) {}

    void thumbnail(const QString& path, int maxPixelSize, QObject* context, Answer answer) override;
    // The same on the calling thread.
    static QImage decode(const QString& path, int maxPixelSize);

private:
    QThreadPool& m_pool;
};

} // namespace ModuleScreenshots
