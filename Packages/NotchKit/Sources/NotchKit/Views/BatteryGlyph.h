#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

namespace HubDesign {
class AnimationDriver;
}

namespace NotchKit {

// A battery drawn as a body with its charge and a cap. A new level slides the charge; a new
// fill colour blends over.
class BatteryGlyph final : public QWidget {
    Q_OBJECT
public:
    // `level` is a charge 0...1.
    BatteryGlyph(double level, const QColor& fill, QWidget* parent = nullptr);

    double level() const { return m_level; }
    QColor fill() const { return m_fill; }
    void setLevel(double level);
    void setFill(const QColor& fill);

    // The charge as drawn now (animations included), in the glyph's own coordinates.
    QRectF chargeRect() const;
    QColor shownFill() const;
    // The charge's rectangle for `level`: never narrower than the minimum fill.
    static QRectF chargeRect(double level);

    // The animations' clocks, exposed so tests can end them.
    HubDesign::AnimationDriver* levelAnimation() const { return m_levelAnimation; }
    HubDesign::AnimationDriver* fillAnimation() const { return m_fillAnimation; }

    static QSize glyphSize();
    QSize sizeHint() const override { return glyphSize(); }
    QSize minimumSizeHint() const override { return glyphSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double shownLevel() const;

    double m_level;
    double m_fromLevel;
    QColor m_fill;
    QColor m_fromFill;
    HubDesign::AnimationDriver* m_levelAnimation;
    HubDesign::AnimationDriver* m_fillAnimation;
};

} // namespace NotchKit
