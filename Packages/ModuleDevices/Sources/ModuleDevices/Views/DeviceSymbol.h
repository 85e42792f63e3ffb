#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ModuleDevices {

// A device's symbol in one colour, centred in a box of `boxWidth` (or its own size), hidden from
// assistive technologies: the name beside it says what it is.
class DeviceSymbol final : public QWidget {
    Q_OBJECT
public:
    DeviceSymbol(QString name, QColor color, double pixelSize, double boxWidth = 0, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QColor& color() const { return m_color; }
    void setName(const QString& name);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QColor m_color;
    double m_pixelSize;
};

} // namespace ModuleDevices
