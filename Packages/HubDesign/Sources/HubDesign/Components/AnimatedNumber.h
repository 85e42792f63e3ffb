#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QObject>

namespace HubDesign {

class AnimationDriver;

// A number a view draws that moves to each new target along an animation curve. Callers pass
// the curve already resolved for reduced motion.
class AnimatedNumber final : public QObject {
    Q_OBJECT
public:
    explicit AnimatedNumber(double value, QObject* parent = nullptr);

    // The value to draw now.
    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isAnimating() const;

    // Moves from the value shown now to `target`; asking again for the same target keeps the
    // running animation.
    void animateTo(double target, const HubAnimation& animation);
    // Shows `target` at once, ending any animation.
    void jumpTo(double target);

Q_SIGNALS:
    void changed();

private:
    void show(double progress);

    AnimationDriver* m_driver;
    double m_from;
    double m_to;
    double m_value;
};

} // namespace HubDesign
