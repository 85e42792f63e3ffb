#pragma once

#include <QPainterPath>
#include <QWidget>

namespace Brimvale {

// The island's black outline: square where it meets the screen's top edge, rounded below. It
// takes whatever size it is given.
class StripIslandShape final : public QWidget {
    Q_OBJECT
public:
    explicit StripIslandShape(QWidget* parent = nullptr);

    static QPainterPath path(const QRectF& bounds);
    static void paint(QPainter& painter, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Brimvale
