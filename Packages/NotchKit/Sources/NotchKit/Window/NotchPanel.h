#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace NotchKit {

// The island's window on one screen: frameless, transparent, above other windows on every
// desktop, never activated by showing or hovering. It is larger than the island and keeps its
// size in every state; the island grows and shrinks inside it. On X11 it takes pointer input
// only where the tracker lets it, so clicks anywhere else reach the windows beneath, and
// without a compositor it is cut to the island's shape, so its transparent parts never show
// black.
class NotchPanel final : public QWidget {
    Q_OBJECT
public:
    // Starts out ignoring the mouse and, until the island's shape is set, drawing nothing.
    explicit NotchPanel(const QRectF& frame);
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

    // Whether the window takes input, and so hears the pointer arrive and leave, across the
    // whole input area: on screen and not cut to the island's shape.
    bool seesWholeInputArea() const { return m_seesWholeInputArea; }

Q_SIGNALS:
    void seesWholeInputAreaChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyWindowProperties();
    void applyInputShape();
    void applyBoundingShape();
    void takeKeyboardIfNeeded(const QPoint& position);
    void updateSeesWholeInputArea();

    QWidget* m_content = nullptr;
    std::optional<QRectF> m_mouseRect;
    QPainterPath m_islandShape;
    // What the X server was last told, to spare it repeats on every pointer move.
    std::optional<QRect> m_sentInputArea;
    bool m_seesWholeInputArea = false;
};

} // namespace NotchKit
