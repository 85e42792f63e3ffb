#include <NotchKit/Views/LiveArea.h>

#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Views/X11LiveWindow.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SteadySeconds.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QEvent>
#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace NotchKit {

namespace {

using HubDesign::steadySeconds;

// A second of frames at once, and the next second's asked for while this much of it is left.
constexpr double aheadSpan = 1.0;
constexpr double aheadMargin = 0.35;
// A server that has not said where its refreshes stand by then never will; it is asked again
// later (a screen asleep has no refreshes to tell of).
constexpr int answerWithinMs = 500;
constexpr double askAgainAfter = 30.0;
// Where the refreshes stood this long ago still places frames well: the two clocks drift
// far less than a refresh in that time.
constexpr double answerKeptFor = 5.0;

} // namespace

// Opaque and black; takes no input, so clicks reach the island under it.
class LiveArea::Surface final : public QWidget {
public:
    Surface(LiveArea* owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), HubDesign::HubColor::Notch::background());
        // A cross-fade began over the area: the part goes back to fade with its views.
        if (m_owner && !m_owner->canLift())
            QMetaObject::invokeMethod(
                m_owner,
                [owner = m_owner] {
                    if (owner)
                        owner->refresh();
                },
                Qt::QueuedConnection);
    }

private:
    QPointer<LiveArea> m_owner;
};

LiveArea::LiveArea(QWidget* content, QWidget* parent) : QWidget(parent), m_aheadTimer(new QTimer(this))
{
    m_aheadTimer->setSingleShot(true);
    m_aheadTimer->setTimerType(Qt::CoarseTimer);
    connect(m_aheadTimer, &QTimer::timeout, this, [this] { goAhead(); });
    setContent(content);
    // The island a view lands in is known once it is placed; the environment says when it moves.
    HubDesign::IslandEnvironment::follow(this, [this] { follow(); });
    follow();
}

LiveArea::~LiveArea()
{
    // The part lives here, not on the surface, when the area goes.
    lower();
    m_painter.reset();
    m_window.reset();
    delete m_surface;
}

bool LiveArea::paintsOpaque() const
{
    return m_surface && m_content && m_content->parentWidget() == m_surface.data() && m_surface->isVisible();
}

bool LiveArea::drawsDirectly() const { return paintsOpaque() && m_window && m_window->isVisible(); }

void LiveArea::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    lower();
    // A new part says when it changes on its own terms.
    disconnect(m_changes);
    m_changes = {};
    m_paint = {};
    m_timeline = {};
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->setGeometry(rect());
        m_content->show();
        setSizePolicy(m_content->sizePolicy());
        setMinimumSize(m_content->minimumSize());
        setMaximumSize(m_content->maximumSize());
    }
    updateGeometry();
    refresh();
}

void LiveArea::follow()
{
    NotchRootView* root = nullptr;
    for (QWidget* up = parentWidget(); up && !root; up = up->parentWidget())
        root = qobject_cast<NotchRootView*>(up);
    if (root != m_root) {
        lower();
        m_window.reset();
        m_refusedUntil = 0;
        delete m_surface;
        for (const QMetaObject::Connection& connection : m_rootConnections)
            disconnect(connection);
        m_rootConnections.clear();
        m_root = root;
        m_motion = root ? root->findChild<HubDesign::AnimationDriver*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (root)
            m_rootConnections.push_back(connect(root, &NotchRootView::islandShapeChanged, this, [this] { refresh(); }));
        if (m_motion)
            m_rootConnections.push_back(
                connect(m_motion, &QAbstractAnimation::stateChanged, this, [this] { refresh(); }));
    }
    watchAncestors();
    refresh();
}

void LiveArea::watchAncestors()
{
    for (const QPointer<QWidget>& watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* up = parentWidget(); up && up != m_root; up = up->parentWidget()) {
        up->installEventFilter(this);
        m_watched.emplace_back(up);
    }
}

NotchRootView* LiveArea::liveRoot() const
{
    // A root half destroyed answers as a plain widget here, so nothing of it is read.
    return qobject_cast<NotchRootView*>(m_root.data());
}

bool LiveArea::canLift() const
{
    const NotchRootView* island = liveRoot();
    if (!island || !m_content || !isVisible() || island->islandOpacity() < 1.0)
        return false;
    // The island moves: everything is painted anyway, and the part must follow its views.
    if (m_motion && m_motion->state() == QAbstractAnimation::Running)
        return false;
    // Painted beside a view that fades, the part would not fade with it.
    for (const QWidget* up = this; up && up != m_root; up = up->parentWidget())
        if (up->graphicsEffect())
            return false;
    return true;
}

void LiveArea::refresh()
{
    if (canLift())
        lift();
    else
        lower();
}

void LiveArea::lift()
{
    if (!m_surface) {
        m_surface = new Surface(this, m_root);
        m_surface->hide();
    }
    const QRect place(mapTo(m_root.data(), QPoint(0, 0)), size());
    m_surface->setGeometry(place);
    if (m_content->parentWidget() != m_surface) {
        m_content->setParent(m_surface);
        m_content->show();
    }
    m_content->setGeometry(QRect(QPoint(0, 0), place.size()));
    m_surface->raise();
    m_surface->show();
    if (m_changes)
        showWindow();
    else
        hideWindow();
}

void LiveArea::lower()
{
    hideWindow();
    if (m_surface)
        m_surface->hide();
    if (!m_content || m_content->parentWidget() == this)
        return;
    m_content->setParent(this);
    m_content->setGeometry(rect());
    m_content->show();
}

void LiveArea::showWindow()
{
    QWidget* host = m_surface->window();
    if (!m_window || m_window->hostId() != static_cast<xcb_window_t>(host->winId())) {
        leaveAhead();
        m_window = X11LiveWindow::create(m_surface);
        m_refusedUntil = 0;
    }
    if (!m_window)
        return;
    const qreal ratio = m_surface->devicePixelRatioF();
    const QPoint origin = m_surface->mapTo(host, QPoint(0, 0));
    const QRect place(QPoint(qRound(origin.x() * ratio), qRound(origin.y() * ratio)),
                      QSize(qCeil(m_surface->width() * ratio), qCeil(m_surface->height() * ratio)));
    if (place.isEmpty()) {
        hideWindow();
        return;
    }
    // Frames handed ahead still fit a window that only moved; the views around it move often.
    if (m_ahead && (place.size() != m_window->geometry().size() || ratio != m_frame.devicePixelRatio()))
        leaveAhead();
    m_window->setGeometry(place);
    if (m_ahead)
        return;
    // Painted by the area from now on: the part's own repaints would only paint under the window.
    m_content->setUpdatesEnabled(false);
    render();
    m_window->setVisible(true);
    goAhead();
}

void LiveArea::hideWindow()
{
    leaveAhead();
    if (!m_window || !m_window->isVisible())
        return;
    m_painter.reset();
    m_window->setVisible(false);
    if (m_content) {
        m_content->setUpdatesEnabled(true);
        m_content->update();
    }
}

void LiveArea::drawFrame()
{
    // The part left its loop: what the server holds ahead is no longer its drawing.
    leaveAhead();
    if (!drawsDirectly())
        return;
    render();
    goAhead();
}

void LiveArea::drawAhead(Timeline timeline)
{
    leaveAhead();
    m_timeline = std::move(timeline);
    refresh();
    if (drawsDirectly())
        goAhead();
}

bool LiveArea::canShowAhead() const
{
    return m_timeline.running && m_timeline.changesBetween && m_timeline.paintAt && m_timeline.setShownAhead
           && steadySeconds() >= m_refusedUntil && drawsDirectly() && m_window->canShowAhead() && m_timeline.running();
}

void LiveArea::goAhead()
{
    if (m_asking || !canShowAhead()) {
        if (!m_asking)
            leaveAhead();
        return;
    }
    if (m_window->isTimedWithin(answerKeptFor)) {
        showMoreAhead();
        return;
    }
    // Where the screen's refreshes stand is asked again every few seconds, so the frames keep
    // to the refreshes however the two clocks drift.
    m_asking = true;
    const unsigned question = ++m_question;
    m_window->askTiming([this, question] {
        if (question != m_question || !m_asking)
            return;
        m_asking = false;
        showMoreAhead();
    });
    QTimer::singleShot(answerWithinMs, this, [this, question] {
        if (question != m_question || !m_asking)
            return;
        m_refusedUntil = steadySeconds() + askAgainAfter;
        leaveAhead();
    });
}

void LiveArea::showMoreAhead()
{
    if (!canShowAhead()) {
        leaveAhead();
        return;
    }
    const double now = steadySeconds();
    if (!m_ahead) {
        m_ahead = true;
        m_aheadUntil = now;
        m_timeline.setShownAhead(true);
    }
    const double from = std::max(m_aheadUntil, now);
    const double until = now + aheadSpan;
    const qreal ratio = m_surface->devicePixelRatioF();
    const std::vector<double> moments = m_timeline.changesBetween(from, until, ratio);
    m_window->showAhead(moments, [this](double moment) -> const QImage& {
        paintFrame([this, moment](QPainter& painter) { m_timeline.paintAt(painter, moment); });
        return m_frame;
    });
    m_aheadUntil = until;
    // A part that rests by then (a roll that ends) needs no more: its last frame is its rest.
    if (!m_timeline.changesBetween(until, until + aheadSpan, ratio).empty())
        m_aheadTimer->start(static_cast<int>(std::max(0.0, (until - now - aheadMargin) * 1000.0)));
}

void LiveArea::leaveAhead()
{
    ++m_question;
    m_asking = false;
    m_aheadTimer->stop();
    if (!m_ahead)
        return;
    m_ahead = false;
    if (m_window && m_window->hasFramesAhead())
        m_window->dropAhead();
    // Last: the part may draw at once, and its drawing goes to the window as it comes.
    m_timeline.setShownAhead(false);
    // The window shows what was drawn before the frames ahead; a part at rest draws nothing.
    if (drawsDirectly())
        render();
}

void LiveArea::render()
{
    if (!m_paint) {
        prepareFrame();
        m_painter.reset();
        m_frame.fill(HubDesign::HubColor::Notch::background());
        m_content->render(&m_frame, QPoint(), QRegion(), QWidget::DrawChildren);
        m_window->draw(m_frame);
        return;
    }
    paintFrame(m_paint);
    m_window->draw(m_frame);
}

void LiveArea::paintFrame(const std::function<void(QPainter&)>& paint)
{
    prepareFrame();
    // One painter for every frame: setting one up costs more than the part's drawing.
    if (!m_painter)
        m_painter = std::make_unique<QPainter>(&m_frame);
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRectF(QPointF(0, 0), m_frame.deviceIndependentSize()),
                        HubDesign::HubColor::Notch::background());
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(*m_painter);
    m_painter->restore();
}

void LiveArea::prepareFrame()
{
    const QSize pixels = m_window->geometry().size();
    const qreal ratio = m_surface->devicePixelRatioF();
    if (m_frame.size() != pixels || m_frame.devicePixelRatio() != ratio) {
        m_painter.reset();
        m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(ratio);
    }
}

// The area keeps the part's size wherever the part is, so lifting it moves nothing.
QSize LiveArea::sizeHint() const
{
    return m_content ? m_content->sizeHint().expandedTo(m_content->minimumSize()) : QWidget::sizeHint();
}

QSize LiveArea::minimumSizeHint() const
{
    return m_content ? m_content->minimumSizeHint() : QWidget::minimumSizeHint();
}

bool LiveArea::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
        if (m_content && m_content->parentWidget() == this)
            m_content->setGeometry(rect());
        refresh();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move: refresh(); break;
    case QEvent::ParentChange: follow(); break;
    case QEvent::LayoutRequest: updateGeometry(); break;
    default: break;
    }
    return handled;
}

bool LiveArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: refresh(); break;
    case QEvent::ParentChange: follow(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace NotchKit
