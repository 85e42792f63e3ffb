#pragma once

#include <QAbstractAnimation>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace NotchKit {

class NotchRootView;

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
};

} // namespace NotchKit
