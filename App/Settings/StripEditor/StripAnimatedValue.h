#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QObject>

namespace HubDesign {
class AnimationDriver;
}

namespace Brimvale {

// One number of a view (an opacity, a scale, a position) that moves to its new value on a
// design-system curve instead of jumping. A change while one is running starts from where the
// value stands, so reversing a hover mid-way never snaps.
class StripAnimatedValue final : public QObject {
    Q_OBJECT
public:
    explicit StripAnimatedValue(double value, QObject* parent = nullptr);

    double value() const;
    double target() const { return m_to; }
    // A view off screen passes `animate` false: it takes its new look at once.
    void animateTo(double target, const HubDesign::HubAnimation& animation, bool animate = true);
    void setImmediately(double value);
    // Tests step it by hand through setCurrentTime.
    HubDesign::AnimationDriver* driver() const { return m_driver; }

Q_SIGNALS:
    void changed();
    // The value has come to rest at its target.
    void settled();

private:
    HubDesign::AnimationDriver* m_driver;
    double m_from;
    double m_to;
};

} // namespace Brimvale
