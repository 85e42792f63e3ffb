#pragma once

#include <QColor>
#include <QWidget>

namespace ModuleTools {

// A thin bar of a share from 0 to 1, filled from the leading edge.
class ToolProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolProgressBar(QWidget* parent = nullptr);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    QColor m_color = Qt::white;
};

} // namespace ModuleTools
