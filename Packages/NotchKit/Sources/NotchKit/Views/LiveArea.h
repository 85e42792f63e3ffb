#pragma once

#include <QAbstractAnimation>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace NotchKit {

class NotchRootView;
class X11LiveWindow;

// Holds a live part of the island (moving bars, a reading that changes every second) so that it
// repaints cheaply. Qt repaints what lies under a widget that is not opaque, and under the
// island's views lie its translucent shape and shadow, a sibling below them all: an opaque
// widget deep in the views spares its ancestors, not that sibling. So while the island rests
// fully shown, the live part is lifted onto a surface of its own at the top of the island, over
// the place this area keeps in its layout; the surface paints the island's black under the part
// and tells Qt it is opaque, so a step of the part paints the surface and the part alone, and
// only their rectangle goes to the screen. The area lies on the island's black by contract.
// While the island moves, fades or its views cross-fade, and outside an island, the part stays
// here and paints as any view does.
// A part that changes many times a second can also say when its drawing changes (a signal of
// its own, see `drawOnChange`): lifted on X11, the area then draws it itself, on a small X window
// over the surface, and Qt paints nothing for its steps: each step is one small upload, where a
// repaint of the island's window would wait for the server first.
class LiveArea : public QWidget {
    Q_OBJECT
public:
    // Takes `content` as its child, filling it.
    explicit LiveArea(QWidget* content = nullptr, QWidget* parent = nullptr);
    ~LiveArea() override;

    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);
    // The part is on its opaque surface now: a repaint of it paints nothing under it.
    bool paintsOpaque() const;
    // `signal` of `sender` (the part, or what drives it) says the part's drawing changed: the
    // area draws it on a window of its own where it can, with `paint` (the part's drawing in its
    // own coordinates, over the island's black) or else by rendering the part, which costs a walk
    // over the whole window's views. The part's own repaints are held back while it does. A new
    // content forgets it.
    template <typename Sender, typename Signal>
    void drawOnChange(const Sender* sender, Signal signal, std::function<void(QPainter&)> paint = {})
    {
        disconnect(m_changes);
        m_changes = connect(sender, signal, this, &LiveArea::drawFrame);
        m_paint = std::move(paint);
        refresh();
    }
    // The part is drawn on its own window now, past Qt's painting.
    bool drawsDirectly() const;

    // A part that loops (moving bars) can also say its drawing ahead of time. Drawn on its own
    // window where the X server shows frames at set moments, the area then hands the server a
    // second of frames at once and the program sleeps in between, where a step a wake costs
    // the program a wake-up for every step. With `drawOnChange`: the part's signal says when its
    // drawing leaves the loop.
    struct Timeline {
        // The part loops now.
        std::function<bool()> running;
        // The moments (steady-clock seconds) in [from, until) at which the drawing at `ratio`
        // changes.
        std::function<std::vector<double>(double from, double until, double ratio)> changesBetween;
        // The part's drawing at one of those moments, in its own coordinates, over the black.
        std::function<void(QPainter&, double moment)> paintAt;
        // The area shows the loop ahead now (true) or no more (false): the part stops or takes
        // again its own steps.
        std::function<void(bool)> setShownAhead;
    };
    void drawAhead(Timeline timeline);
    // Frames of the loop are with the server, ahead of their time.
    bool showsAhead() const { return m_ahead; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Surface;

    void follow();
    void refresh();
    bool canLift() const;
    void lift();
    void lower();
    void watchAncestors();
    void showWindow();
    void hideWindow();
    void drawFrame();
    void render();
    void prepareFrame();
    void paintFrame(const std::function<void(QPainter&)>& paint);
    bool canShowAhead() const;
    void goAhead();
    void showMoreAhead();
    void leaveAhead();

    QPointer<QWidget> m_content;
    // Held as a widget: while the root is being destroyed it is no longer a NotchRootView, and its
    // children still hear that they are hidden.
    QPointer<QWidget> m_root;
    NotchRootView* liveRoot() const;
    QPointer<QWidget> m_surface;
    // The root view's own animation: while it runs the island moves.
    QPointer<QAbstractAnimation> m_motion;
    std::vector<QMetaObject::Connection> m_rootConnections;
    std::vector<QPointer<QWidget>> m_watched;
    QMetaObject::Connection m_changes;
    std::function<void(QPainter&)> m_paint;
    std::unique_ptr<X11LiveWindow> m_window;
    // The last frame drawn on the window, kept for the next, and the painter kept open on it.
    QImage m_frame;
    std::unique_ptr<QPainter> m_painter;

    Timeline m_timeline;
    bool m_ahead = false;
    // A timing question is out; its number, so that a late answer to an old one is ignored.
    bool m_asking = false;
    unsigned m_question = 0;
    // The server did not answer on this window: no frames ahead on it before this moment.
    double m_refusedUntil = 0;
    // Frames are with the server up to this moment (steady-clock seconds).
    double m_aheadUntil = 0;
    QTimer* m_aheadTimer = nullptr;
};

} // namespace NotchKit
