#include <NotchKit/Window/NotchPanel.h>

#include <NotchKit/Geometry/IslandShapeRegion.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/X11CrossingWindow.h>

#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11Connection.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace NotchKit {

using HubCore::X11Connection;

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFFu;

// Qt's own connection, so that requests keep their order with Qt's for the same window.
X11Connection x11Connection() { return X11Connection::application(); }

bool hasShape(const X11Connection& x) { return x.extension(xcb_shape_id) != nullptr; }

QRect nativeRect(const QRect& rect, double ratio)
{
    if (ratio == 1.0)
        return rect;
    const QPoint topLeft(int(std::floor(rect.left() * ratio)), int(std::floor(rect.top() * ratio)));
    const QPoint end(int(std::ceil((rect.left() + rect.width()) * ratio)),
                     int(std::ceil((rect.top() + rect.height()) * ratio)));
    return QRect(topLeft, end - QPoint(1, 1));
}

void setShape(const X11Connection& x, xcb_window_t window, xcb_shape_kind_t kind, const std::vector<QRect>& rects)
{
    std::vector<xcb_rectangle_t> xRects;
    xRects.reserve(rects.size());
    for (const QRect& r : rects)
        xRects.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    xcb_shape_rectangles(x.get(), XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, xRects.size(),
                         xRects.data());
    x.flush();
}

} // namespace

NotchPanel::NotchPanel(const QRectF& frame, X11CompositorWatch* compositor)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::NoDropShadowWindowHint)
    , m_compositor(compositor)
    , m_marginCover(new X11CrossingWindow(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing only hides the panel; its owner decides when it goes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFrame(frame);
    winId();
    applyWindowProperties();
    if (windowHandle())
        windowHandle()->installEventFilter(this);
    if (m_compositor)
        connect(m_compositor, &X11CompositorWatch::changed, this, [this] { applyBoundingShape(); });
    connect(m_marginCover, &X11CrossingWindow::crossed, this, &NotchPanel::marginCrossed);
    applyInputShape();
    applyBoundingShape();
}

NotchPanel::~NotchPanel() = default;

bool NotchPanel::isCompositing() const { return m_compositor && m_compositor->isCompositing(); }

void NotchPanel::setFrame(const QRectF& frame)
{
    const QRect rect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()));
    // A fixed size also tells the window manager the panel is not to be resized.
    setFixedSize(rect.size());
    setGeometry(rect);
}

void NotchPanel::setContentView(QWidget* view)
{
    if (view == m_content)
        return;
    delete m_content;
    m_content = view;
    if (!layout()) {
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSpacing(0);
    }
    if (view)
        layout()->addWidget(view);
}

void NotchPanel::ignoreMouseEvents()
{
    m_mouseRect.reset();
    applyInputShape();
}

void NotchPanel::acceptMouseEvents(const QRectF& globalRect)
{
    m_mouseRect = globalRect;
    applyInputShape();
}

QRect NotchPanel::inputArea() const
{
    if (!m_mouseRect)
        return {};
    return m_mouseRect->translated(-QPointF(geometry().topLeft())).toAlignedRect() & rect();
}

void NotchPanel::setIslandShape(const QPainterPath& shape)
{
    if (shape == m_islandShape)
        return;
    m_islandShape = shape;
    m_islandRegion.reset();
    applyBoundingShape();
}

bool NotchPanel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
        m_sentInputArea.reset();
        applyWindowProperties();
        if (windowHandle())
            windowHandle()->installEventFilter(this);
        applyInputShape();
        applyBoundingShape();
        applyMarginCover(true);
        break;
    case QEvent::Show:
        // Window managers drop these when a window is withdrawn; they count only before mapping.
        applyWindowProperties();
        break;
    case QEvent::ShowToParent:
        updateSeesWholeInputArea();
        applyMarginCover(true);
        break;
    case QEvent::HideToParent:
        m_wasExposed = false;
        updateSeesWholeInputArea();
        applyMarginCover();
        break;
    case QEvent::ZOrderChange: applyMarginCover(true); break;
    case QEvent::Move:
    case QEvent::Resize:
        applyInputShape();
        applyMarginCover(true);
        break;
    default: break;
    }
    return QWidget::event(event);
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress)
        takeKeyboardIfNeeded(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() != m_wasExposed) {
        // A window manager may stack the panel anew when it maps it.
        m_wasExposed = windowHandle()->isExposed();
        if (m_wasExposed)
            applyMarginCover(true);
    }
    return QWidget::eventFilter(watched, event);
}

void NotchPanel::takeKeyboardIfNeeded(const QPoint& position)
{
    // Like a panel that becomes key only when needed: a click on a text field takes the keyboard,
    // any other click leaves it with the application the user is in.
    QWidget* target = childAt(position);
    while (target && target != this && !(target->focusPolicy() & Qt::ClickFocus))
        target = target->parentWidget();
    if (!target || target == this)
        return;
    const QWidget* input = target->focusProxy() ? target->focusProxy() : target;
    if (!input->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    if (const X11Connection x = x11Connection(); !x.hasFailed()) {
        xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(winId()), XCB_CURRENT_TIME);
        x.flush();
    }
}

void NotchPanel::updateSeesWholeInputArea()
{
    // Cut to the island, the window neither takes input nor hears crossings outside its shape;
    // the cover over the rest hears them there.
    const bool sees = hasShape(x11Connection()) && isVisible() && (isCompositing() || X11CrossingWindow::isAvailable());
    if (sees == m_seesWholeInputArea)
        return;
    m_seesWholeInputArea = sees;
    Q_EMIT seesWholeInputAreaChanged();
}

void NotchPanel::applyWindowProperties()
{
    const X11Connection x = x11Connection();
    if (x.hasFailed())
        return;
    const xcb_window_t window = xcb_window_t(winId());
    // Qt adds the "above" state for the stays-on-top hint and keeps these beside it.
    static constexpr std::array<std::string_view, 5> names{"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                                                           "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE",
                                                           "_NET_WM_DESKTOP"};
    const std::vector<xcb_atom_t> atoms = HubCore::internAtoms(x, names);
    const std::array<xcb_atom_t, 3> states{atoms[0], atoms[1], atoms[2]};
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, atoms[3], XCB_ATOM_ATOM, 32, states.size(),
                        states.data());
    xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, atoms[4], XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    x.flush();
}

void NotchPanel::applyInputShape()
{
    const X11Connection x = x11Connection();
    if (!hasShape(x))
        return;
    const QRect area = nativeRect(inputArea(), devicePixelRatioF());
    if (m_sentInputArea == area)
        return;
    m_sentInputArea = area;
    setShape(x, xcb_window_t(winId()), XCB_SHAPE_SK_INPUT,
             area.isEmpty() ? std::vector<QRect>{} : std::vector<QRect>{area});
    applyMarginCover();
}

void NotchPanel::applyBoundingShape()
{
    const X11Connection x = x11Connection();
    if (!hasShape(x))
        return;
    const xcb_window_t window = xcb_window_t(winId());
    updateSeesWholeInputArea();
    if (isCompositing()) {
        // The compositor blends the transparent parts: the whole window may stay.
        xcb_shape_mask(x.get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        x.flush();
        applyMarginCover();
        return;
    }
    const QRegion& region = islandRegion();
    setShape(x, window, XCB_SHAPE_SK_BOUNDING, std::vector<QRect>(region.begin(), region.end()));
    applyMarginCover();
}

void NotchPanel::applyMarginCover(bool restack)
{
    if (!hasShape(x11Connection()))
        return;
    // Only the input area's part outside the island's shape: the island itself stays the
    // panel's, so its clicks reach the island's views.
    QRegion margin;
    if (isVisible() && !isCompositing())
        margin = QRegion(nativeRect(inputArea(), devicePixelRatioF())) - islandRegion();
    m_marginCover->cover(quint32(winId()), margin, restack);
}

const QRegion& NotchPanel::islandRegion()
{
    // Made once per shape, for the bounding shape and the margin both.
    const double ratio = devicePixelRatioF();
    if (!m_islandRegion || m_islandRegionRatio != ratio) {
        m_islandRegion = islandShapeRegion(m_islandShape, ratio);
        m_islandRegionRatio = ratio;
    }
    return *m_islandRegion;
}

} // namespace NotchKit
