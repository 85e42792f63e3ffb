/*
 * Counts and finishes Qt animations, paints widgets into images and sends mouse events for the
 * control tests. A typical test sends an event, checks what runs, finishes it and then reads the
 * settled state.
 */
#pragma once

#include <QAbstractAnimation>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

// Helpers for driving the controls without real time: animations are stepped to their end, and
// pointer events are sent directly with explicit buttons.
namespace ControlTesting {

// Searches all descendants, but not `root` itself should that be an animation.
inline int runningAnimations(const QObject& root)
{
    int running = 0;
    for (const auto* animation : root.findChildren<QAbstractAnimation*>())
        running += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    return running;
}

// Moves every finite running animation below `root` to its end.
inline void finishAnimations(QObject& root)
{
    for (auto* animation : root.findChildren<QAbstractAnimation*>()) {
        // A duration of -1 means undetermined and is skipped. totalDuration() includes repeats, so
        // one step reaches the end of the last loop.
        if (animation->state() == QAbstractAnimation::Running && animation->duration() >= 0)
            animation->setCurrentTime(animation->totalDuration());
    }
}

inline QImage render(QWidget& widget, const QColor& ground = Qt::black)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares each channel separately and ignores alpha: with the default tolerance, 28 matches 31
// but not 32.
inline bool near(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// `held` is the button state after the event, hence none on release. sendEvent() delivers at once,
// so the effects can be checked on return.
inline void mouse(QWidget& widget, QEvent::Type type, double x, Qt::MouseButtons held)
{
    const QPointF local(x, widget.height() / 2.0);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& widget, double x) { mouse(widget, QEvent::MouseButtonPress, x, Qt::LeftButton); }
inline void drag(QWidget& widget, double x) { mouse(widget, QEvent::MouseMove, x, Qt::LeftButton); }
inline void release(QWidget& widget, double x) { mouse(widget, QEvent::MouseButtonRelease, x, Qt::NoButton); }

} // namespace ControlTesting
