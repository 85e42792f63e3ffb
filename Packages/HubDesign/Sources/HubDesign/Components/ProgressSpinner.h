#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace HubDesign {

// A small turning arc for work whose end is unknown. It turns only while shown, and stands still
// when the island environment reduces motion. Its colour comes from `color`, asked at each paint,
// else the palette's placeholder text.
class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(int side, QWidget* parent = nullptr);

    void setColor(std::function<QColor()> color);
    bool isTurning() const { return m_timer.isActive(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncTimer();

    QTimer m_timer;
    std::function<QColor()> m_color;
    int m_angle = 0;
};

} // namespace HubDesign
