#pragma once

#include <QWidget>

class QPainter;

namespace Brimvale {

// The island's settings button as the editor draws it: a gear on a dark disc, 24 × 24.
class StripSettingsButtonGlyph final : public QWidget {
    Q_OBJECT
public:
    explicit StripSettingsButtonGlyph(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Also drawn by rows that paint their fixed parts themselves.
    static void paint(QPainter& painter, const QRectF& frame, const QColor& glyphColor);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Brimvale
