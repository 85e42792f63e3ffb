#pragma once

#include <QWidget>

#include <optional>

class QPainter;

namespace HubDesign {

class AnimatedNumber;
class HapticPerforming;
class NotchSliderAccessible;

// The island's own horizontal slider: a thin track with a white fill and a white knob, dragged
// directly. It may carry one detent: near it the value snaps onto it with one haptic, and the
// part of the track beyond it is marked.
class NotchSlider : public QWidget {
    Q_OBJECT
public:
    // How near the detent, as a share of the range, a drag snaps onto it (inclusive).
    static constexpr double detentWindow = 0.025;
    // Share of the range one arrow key moves the value.
    static constexpr double keyStep = 0.1;
    static constexpr double dimmedOpacity = 0.35;

    NotchSlider(double value, double lowerBound, double upperBound, std::optional<double> detent = std::nullopt,
                bool isDimmed = false, QWidget* parent = nullptr);

    double value() const { return m_value; }
    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }
    std::optional<double> detent() const { return m_detent; }
    bool isDimmed() const { return m_isDimmed; }
    bool isHeld() const { return m_isHeld; }
    bool isOnDetent() const { return m_isOnDetent; }

    // The caller's side of the binding: shows `value` without reporting it back. A value that
    // is not a number counts as the lower bound.
    void setValue(double value);
    // Bounds that are not finite count as 0; an upper bound below the lower one as the lower one.
    void setRange(double lowerBound, double upperBound);
    void setDetent(std::optional<double> detent);
    // Draws the slider faded; it stays draggable.
    void setDimmed(bool dimmed);
    // Who plays the detent's haptic; the default performer unless set. Not owned.
    void setHapticPerformer(HapticPerforming* performer);

    // The value's place on the track, 0...1; a value outside the range sits at the nearest end.
    double fraction() const;
    // Horizontal centre of the knob as drawn now.
    double knobCenter() const;
    // Scale of the knob as drawn now: larger while held, unless motion is reduced.
    double knobScale() const;
    // Where the detent's tick stands, when the detent lies strictly inside the range.
    std::optional<double> detentPosition() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user set a new value (pointer, keyboard or assistive technology).
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class NotchSliderAccessible;

    double span() const;
    double travel() const;
    double valueAt(double x) const;
    // The drag's rule: snap onto the detent inside its window, with one haptic on entering it.
    void updateTo(double candidate);
    void write(double value);
    void setHeld(bool held);
    void showFraction();
    void showKnobScale();
    bool animates() const;
    void paintLayers(QPainter& painter) const;

    double m_value;
    double m_lower = 0;
    double m_upper = 1;
    std::optional<double> m_detent;
    bool m_isDimmed;
    bool m_isOnDetent = false;
    bool m_isHeld = false;
    HapticPerforming* m_haptics;
    AnimatedNumber* m_shownFraction;
    AnimatedNumber* m_shownScale;
};

} // namespace HubDesign
