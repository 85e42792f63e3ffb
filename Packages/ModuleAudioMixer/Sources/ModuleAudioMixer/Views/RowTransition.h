#pragma once

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QGraphicsEffect>
#include <QPointer>

class QWidget;

namespace HubDesign {
class AnimationDriver;
}

namespace ModuleAudioMixer {

// A row coming into or leaving a list: it slides down from above its own top edge while it
// fades in (or back up while it fades out); under reduced motion it only fades. An entrance
// takes itself off the row when done; a departure deletes the row.
class RowTransition final : public QGraphicsEffect {
    Q_OBJECT
public:
    enum class Direction { entrance, departure };

    // The curve follows the island's reduce-motion setting as `view` sees it.
    static RowTransition* start(QWidget* view, Direction direction);
    ~RowTransition() override;

    Direction direction() const { return m_direction; }
    bool slides() const { return m_slides; }
    HubDesign::AnimationDriver* driver() const { return m_driver.data(); }
    // What is drawn now: 0 is the row's absent look, 1 its present one.
    double opacity() const;
    double yOffset() const;

protected:
    QRectF boundingRectFor(const QRectF& sourceRect) const override;
    void draw(QPainter* painter) override;

private:
    RowTransition(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation, bool slides);
    void end();

    QWidget* m_view;
    Direction m_direction;
    bool m_slides;
    double m_presence;
    bool m_ended = false;
    QPointer<HubDesign::AnimationDriver> m_driver;
};

} // namespace ModuleAudioMixer
