#pragma once

#include <QWidget>

class QPainter;

namespace Brimvale {

// The small camera lens between the two sides; decorative, so assistive technologies skip it.
class StripCameraLens final : public QWidget {
    Q_OBJECT
public:
    explicit StripCameraLens(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    static void paint(QPainter& painter, const QPointF& centre);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Brimvale
