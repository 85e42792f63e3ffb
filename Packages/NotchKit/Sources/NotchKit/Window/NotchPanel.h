#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <optional>

namespace NotchKit {

class X11CompositorWatch;
class X11CrossingWindow;

// The island's window on one screen: frameless, transparent, above other windows on every
// desktop, never activated by showing or hovering. It is larger than the island and keeps its
// size in every state; the island grows and shrinks inside it. On X11 it takes pointer input
// only where the tracker lets it, so clicks anywhere else reach the windows beneath, and
// without a compositor it is cut to the island's shape, so its transparent parts never show
// black; an invisible window then covers the rest of the input area, to hear the pointer there.
class NotchPanel final : public QWidget {
    Q_OBJECT
public:
    // Starts out ignoring the mouse and, until the island's shape is set, drawing nothing.
    // `compositor` must outlive the panel; none counts as no compositing manager.
    NotchPanel(const QRectF& frame, X11CompositorWatch* compositor);
    ~NotchPanel() override;

    // Exactly `frame`, also where it covers the desktop's top panel.
    void setFrame(const QRectF& frame);
    // The view that fills the panel; the panel takes ownership.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_content; }

    bool ignoresMouseEvents() const { return !m_mouseRect.has_value(); }
    // No pointer input at all: everything falls through.
    void ignoreMouseEvents();
    // Pointer input inside `globalRect` (Qt's global coordinates) only.
    void acceptMouseEvents(const QRectF& globalRect);
    // Where the panel takes pointer input, in its own coordinates; empty while ignoring.
    QRect inputArea() const;

    // Where the island is drawn, in the panel's coordinates; its owner keeps it current.
    void setIslandShape(const QPainterPath& shape);
    const QPainterPath& islandShape() const { return m_islandShape; }

    // Whether the pointer arriving and leaving is heard across the whole input area: on screen,
    // and either whole or, cut to the island's shape, with the rest covered.
    bool seesWholeInputArea() const { return m_seesWholeInputArea; }

Q_SIGNALS:
    void seesWholeInputAreaChanged();
    // The pointer entered or left the input area outside the island's shape, where the cut
    // window itself hears nothing.
    void marginCrossed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCompositing() const;
    void applyWindowProperties();
    void applyInputShape();
    void applyBoundingShape();
    void applyMarginCover(bool restack = false);
    const QRegion& islandRegion();
    void takeKeyboardIfNeeded(const QPoint& position);
    void updateSeesWholeInputArea();

    QWidget* m_content = nullptr;
    std::optional<QRectF> m_mouseRect;
    QPainterPath m_islandShape;
    // What the X server was last told, to spare it repeats on every pointer move.
    std::optional<QRect> m_sentInputArea;
    bool m_seesWholeInputArea = false;
    // The island's shape in native pixels, and the scale it was made for.
    std::optional<QRegion> m_islandRegion;
    double m_islandRegionRatio = 0;
    X11CompositorWatch* m_compositor;
    X11CrossingWindow* m_marginCover;
    bool m_wasExposed = false;
};

} // namespace NotchKit
