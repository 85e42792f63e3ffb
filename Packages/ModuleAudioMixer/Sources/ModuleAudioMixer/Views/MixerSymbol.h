#pragma once

#include <QColor>
#include <QWidget>

namespace ModuleAudioMixer {

// One symbol in a fixed box, optionally on a raised rounded tile; hidden from assistive tools.
class MixerSymbol : public QWidget {
    Q_OBJECT
public:
    MixerSymbol(QString name, double pixelSize, QColor color, QSizeF box, bool tile = false, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QColor& color() const { return m_color; }
    void setSymbol(const QString& name, const QColor& color);
    // Degrees, about the centre.
    void setRotation(double degrees);
    double rotation() const { return m_rotation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    double m_pixelSize;
    QColor m_color;
    bool m_tile;
    double m_rotation = 0;
};

} // namespace ModuleAudioMixer
