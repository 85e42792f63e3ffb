#pragma once

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubAnimation.h>

#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>

class QWidget;

namespace NotchKit {

// A view coming into or leaving the island, drawn faded, moved and scaled about its centre
// while its animation runs. The view's picture is taken once and drawn frame after frame; it is
// taken again when the view says it changed (its layout, size, children, visibility or style, or
// `contentChanged`). An insertion takes itself off the view when done; a removal deletes the
// view.
class ViewTransition final : public QGraphicsEffect {
    Q_OBJECT
public:
    enum class Direction { insertion, removal };

    // Offset and scale at the very start of an insertion.
    static constexpr double insertionOffset = -8;
    static constexpr double insertionScale = 0.98;

    // The island's content change: under reduced motion a plain 0.2 s fade both ways; otherwise
    // it comes in from above, grows and fades in after the old content has gone, and leaves
    // with a quick fade.
    static ViewTransition* content(QWidget* view, Direction direction, bool reducesMotion);
    // A fade alone, on `animation`.
    static ViewTransition* fade(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation);

    ~ViewTransition() override;

    Direction direction() const { return m_direction; }
    const HubDesign::HubAnimation& animation() const { return m_animation; }
    bool moves() const { return m_moves; }
    HubDesign::AnimationDriver* driver() const { return m_driver.data(); }

    // What is drawn now.
    double opacity() const;
    double scale() const;
    double yOffset() const;

    // Jumps to the end, as if the time had run out.
    void finish();

    // The view looks different now: its picture is taken again for the next frame.
    void contentChanged();
    // Takes the view's picture for drawing at `ratio` now, so the transition's first visible
    // frame only draws it; pending layouts are done first.
    void prepare(qreal ratio);
    // How often the view's picture was taken: once per transition unless its content changed.
    int picturesMade() const { return m_picturesMade; }

Q_SIGNALS:
    void finished();

protected:
    QRectF boundingRectFor(const QRectF& sourceRect) const override;
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewTransition(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation, bool moves);
    void progressed(double progress);
    void end();
    void watch(QWidget* widget);

    QWidget* m_view;
    Direction m_direction;
    HubDesign::HubAnimation m_animation;
    bool m_moves;
    // 0 is the view's absent look, 1 its present one.
    double m_presence;
    bool m_ended = false;
    QPointer<HubDesign::AnimationDriver> m_driver;
    QPixmap m_picture;
    QPoint m_pictureOffset;
    qreal m_pictureRatio = 0;
    bool m_pictureStale = true;
    bool m_preparing = false;
    int m_picturesMade = 0;
};

} // namespace NotchKit
