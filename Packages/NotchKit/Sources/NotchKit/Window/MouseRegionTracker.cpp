#include <NotchKit/Window/MouseRegionTracker.h>

#include <NotchKit/Window/NotchPanel.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace NotchKit {

namespace {

// A monitor of this application's own events: an application-wide event filter whose handler
// answers whether the event is consumed.
class ApplicationEventMonitor final : public QObject, public EventMonitor {
public:
    using Handler = std::function<bool(QObject* receiver, QEvent* event)>;

    explicit ApplicationEventMonitor(Handler handler) : m_handler(std::move(handler))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ApplicationEventMonitor() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The handler may end this monitor; the copy keeps it alive until it returns.
        const Handler handler = m_handler;
        return handler(receiver, event);
    }

private:
    Handler m_handler;
};

bool isClick(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    return button == Qt::LeftButton || button == Qt::RightButton;
}

} // namespace

MouseRegionTracker::MouseRegionTracker(NotchPanel* panel, HitRect hitRect, std::function<void(bool)> onHoverChanged,
                                       std::function<void()> onDismissRequested, PointerEventSource& pointer)
    : m_panel(panel)
    , m_hitRect(std::move(hitRect))
    , m_onHoverChanged(std::move(onHoverChanged))
    , m_onDismissRequested(std::move(onDismissRequested))
    , m_pointer(&pointer)
{
}

MouseRegionTracker::~MouseRegionTracker() = default;

void MouseRegionTracker::start()
{
    if (!m_monitors.empty())
        return;
    const auto keep = [this](std::unique_ptr<EventMonitor> monitor) {
        // A monitor the desktop refuses is left out.
        if (monitor)
            m_monitors.push_back(std::move(monitor));
    };
    // Moves and drags anywhere, and in this application's windows.
    std::unique_ptr<MoveMonitor> desktopMoves = m_pointer->monitorMoves([this] { evaluate(); });
    m_desktopMoves = desktopMoves.get();
    keep(std::move(desktopMoves));
    keep(std::make_unique<ApplicationEventMonitor>([this](QObject* receiver, QEvent* event) {
        // Each event reaches its window first and then the widgets; the window's copy is enough.
        if (!receiver->isWindowType())
            return false;
        if (event->type() == QEvent::MouseMove)
            evaluate(static_cast<QMouseEvent*>(event)->globalPosition());
        else if (event->type() == QEvent::Enter)
            evaluate(static_cast<QEnterEvent*>(event)->globalPosition());
        else if (event->type() == QEvent::Leave)
            evaluate();
        return false;
    }));
    // Clicks anywhere else.
    keep(m_pointer->monitorPresses([this] { globalPress(); }));
    keep(std::make_unique<ApplicationEventMonitor>([this](QObject* receiver, QEvent* event) {
        if (isClick(event) && receiver->isWindowType() && !pressTargetsPanel(receiver) && m_onDismissRequested)
            m_onDismissRequested();
        return false;
    }));
    // Escape in the panel closes the island and goes no further.
    keep(std::make_unique<ApplicationEventMonitor>([this](QObject* receiver, QEvent* event) {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape
            || !receiverIsPanel(receiver))
            return false;
        if (m_onDismissRequested)
            m_onDismissRequested();
        return true;
    }));
    if (m_panel) {
        m_panelWatch = connect(m_panel, &NotchPanel::seesWholeInputAreaChanged, this, [this] { evaluate(); });
        m_marginWatch = connect(m_panel, &NotchPanel::marginCrossed, this, [this] { evaluate(); });
    }
    evaluate();
}

void MouseRegionTracker::evaluate() { evaluate(std::nullopt); }

void MouseRegionTracker::evaluate(std::optional<QPointF> location)
{
    const std::optional<QRectF> rect = m_hitRect ? m_hitRect() : std::nullopt;
    bool inside = false;
    if (rect) {
        const QPointF p = location ? *location : m_pointer->pointerLocation();
        // The minimum edges belong to the rectangle, the maximum edges do not.
        inside = p.x() >= rect->left() && p.x() < rect->right() && p.y() >= rect->top() && p.y() < rect->bottom();
    }
    if (m_panel) {
        // Taking the mouse over the whole rectangle, not only once the pointer is found inside,
        // lands every click the same way and lets the window hear the pointer arrive.
        if (rect && !m_monitors.empty())
            m_panel->acceptMouseEvents(*rect);
        else
            m_panel->ignoreMouseEvents();
    }
    if (m_desktopMoves)
        m_desktopMoves->setDragsOnly(!rect || (m_panel && m_panel->seesWholeInputArea()));
    if (inside == m_isInside)
        return;
    m_isInside = inside;
    if (m_onHoverChanged)
        m_onHoverChanged(inside);
}

void MouseRegionTracker::stop()
{
    disconnect(m_panelWatch);
    disconnect(m_marginWatch);
    m_desktopMoves = nullptr;
    m_monitors.clear();
    if (m_panel)
        m_panel->ignoreMouseEvents();
    if (!m_isInside)
        return;
    m_isInside = false;
    if (m_onHoverChanged)
        m_onHoverChanged(false);
}

void MouseRegionTracker::globalPress()
{
    // The desktop reports this application's clicks too. One on the island goes to the panel,
    // which takes the mouse over the hit rectangle; the island's views handle it.
    if (m_isInside && m_panel && !m_panel->ignoresMouseEvents())
        return;
    if (m_onDismissRequested)
        m_onDismissRequested();
}

bool MouseRegionTracker::pressTargetsPanel(QObject* receiver) const
{
    if (!m_panel)
        return false;
    if (receiver == m_panel->windowHandle())
        return true;
    // A popup of the island's own views (a tile's context menu) is part of the island: a click
    // in it is no click elsewhere, and dismissing would tear the popup down inside its own press.
    for (const QWidget* popup : QApplication::topLevelWidgets()) {
        if (popup->windowHandle() != receiver)
            continue;
        for (const QWidget* owner = popup->parentWidget(); owner; owner = owner->parentWidget())
            if (owner == m_panel)
                return true;
        return false;
    }
    return false;
}

bool MouseRegionTracker::receiverIsPanel(QObject* receiver) const
{
    if (!m_panel)
        return false;
    if (receiver->isWindowType())
        return receiver == m_panel->windowHandle();
    const auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == m_panel;
}

} // namespace NotchKit
