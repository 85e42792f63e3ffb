#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace HubDesign {

// A module's symbol, white on a rounded square of the module's colour.
class ModuleIcon : public QWidget {
    Q_OBJECT
public:
    ModuleIcon(const QString& systemImage, const QColor& color, double size, QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    const QColor& color() const { return m_color; }
    double tileSize() const { return m_size; }
    double cornerRadius() const;
    double symbolSize() const;

    QSize sizeHint() const override;

    // The tile drawn into `tile` (a square) of another widget's painting.
    static void paint(QPainter& painter, const QRectF& tile, const QString& systemImage, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    QColor m_color;
    double m_size;
};

} // namespace HubDesign
