#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ModuleWindowLayouts {

// A system symbol painted at a fixed size; decoration only, so assistive tools skip it.
class LayoutSymbol final : public QWidget {
    Q_OBJECT
public:
    LayoutSymbol(const QString& systemImage, double pixelSize, const QColor& color, QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    double m_pixelSize;
    QColor m_color;
};

} // namespace ModuleWindowLayouts
