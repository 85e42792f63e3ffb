#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QAbstractAnimation>

namespace HubDesign {

// Plays one HubAnimation on Qt's animation clock and reports its progress (0 at the start,
// 1 at the end of a pass; springs may overshoot). A repeating animation runs until stopped.
class AnimationDriver final : public QAbstractAnimation {
    Q_OBJECT
public:
    explicit AnimationDriver(QObject* parent = nullptr) : QAbstractAnimation(parent) {}

    // Starts `animation` from its beginning, replacing whatever was playing.
    void play(const HubAnimation& animation);
    // Stops where it is and reports the end (progress 1), as if the change had been instant.
    void finishNow();

    const HubAnimation& animation() const { return m_animation; }
    double progress() const { return m_progress; }
    int duration() const override;

Q_SIGNALS:
    void progressed(double progress);

protected:
    void updateCurrentTime(int currentTime) override;

private:
    void report(double progress);

    HubAnimation m_animation = HubAnimation::linear(0);
    // The animation's length in ms, worked out once per play: Qt asks for it on every tick.
    int m_duration = 0;
    double m_progress = 1.0;
};

} // namespace HubDesign
