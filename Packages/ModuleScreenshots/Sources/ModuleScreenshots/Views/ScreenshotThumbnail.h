#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class QMimeData;

namespace ModuleScreenshots {

class ThumbnailLoading;

// A screenshot's small picture: a rounded placeholder until the file's image is decoded in the
// background, then the image filling the frame. Dragging it hands the file to another
// application. Decorative for assistive tools.
class ScreenshotThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 6;

    // `loader` must outlive the view; none keeps the placeholder.
    ScreenshotThumbnail(const QString& path, QSize size, ThumbnailLoading* loader = nullptr, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    // A new file drops any decode still running for the earlier one.
    void setPath(const QString& path);
    const QImage& image() const { return m_image; }
    // The longer frame side in pixels at `scale`, twice over.
    static int maxPixelSize(QSize size, double scale);
    // What a drag carries: the file's URL, or nothing when the file is gone.
    QMimeData* makeDragData() const;

    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void load();

    QString m_path;
    QSize m_size;
    ThumbnailLoading* m_loader;
    QImage m_image;
    std::uint64_t m_generation = 0;
    bool m_loadedOnce = false;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace ModuleScreenshots
