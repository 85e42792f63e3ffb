#pragma once

#include <HubDesign/Tokens/HubStatus.h>

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace HubDesign {

class AnimatedNumber;

// A one-line meter for a fraction such as processor, memory or disk use: a short label, a thin
// bar filled to the fraction, and the fraction as a percentage. An ok meter is neutral; warning
// and critical meters take their status colours.
class MetricBar : public QWidget {
    Q_OBJECT
public:
    // The fill never gets narrower than this, so an empty meter still shows where it starts.
    static constexpr double minimumFillWidth = 5;

    MetricBar(const QString& label, double value, HubStatus status, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    // The fraction shown, always within 0...1.
    double value() const { return m_value; }
    HubStatus status() const { return m_status; }
    // The desktop's higher-contrast setting, as the environment the bar sits in says.
    bool increasedContrast() const;

    void setLabel(const QString& label);
    // Clamps to 0...1; anything that is not above 0 (NaN included) shows as 0.
    void setValue(double value);
    void setStatus(HubStatus status);

    QColor labelColor() const;
    QColor barColor() const;
    QColor valueColor() const;
    QString valueText() const;
    // Where the track and the fill are drawn now, in the widget's coordinates.
    QRectF trackRect() const;
    QRectF fillRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleText();

    QString m_label;
    double m_value;
    HubStatus m_status;
    AnimatedNumber* m_shown;
};

} // namespace HubDesign
