#include <NotchKit/Views/LiveArea.h>

#include <NotchKit/Views/NotchRootView.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QEvent>
#include <QGraphicsEffect>
#include <QPaintEvent>
#include <QPainter>

namespace NotchKit {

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
            QMetaObject::invokeMethod(m_owner, [owner = m_owner] { if (owner) owner->refresh(); }, Qt::QueuedConnection);
    }

private:
    QPointer<LiveArea> m_owner;
};

LiveArea::LiveArea(QWidget* content, QWidget* parent) : QWidget(parent)
{
    setContent(content);
    // The island a view lands in is known once it is placed; the environment says when it moves.
    HubDesign::IslandEnvironment::follow(this, [this] { follow(); });
    follow();
}

LiveArea::~LiveArea()
{
    // The part lives here, not on the surface, when the area goes.
    lower();
    delete m_surface;
}

bool LiveArea::paintsOpaque() const
{
    return m_surface && m_content && m_content->parentWidget() == m_surface.data() && m_surface->isVisible();
}

void LiveArea::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    lower();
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
}

void LiveArea::lower()
{
    if (m_surface)
        m_surface->hide();
    if (!m_content || m_content->parentWidget() == this)
        return;
    m_content->setParent(this);
    m_content->setGeometry(rect());
    m_content->show();
}

// The area keeps the part's size wherever the part is, so lifting it moves nothing.
QSize LiveArea::sizeHint() const
{
    return m_content ? m_content->sizeHint().expandedTo(m_content->minimumSize()) : QWidget::sizeHint();
}

QSize LiveArea::minimumSizeHint() const { return m_content ? m_content->minimumSizeHint() : QWidget::minimumSizeHint(); }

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
    case QEvent::Move:
        refresh();
        break;
    case QEvent::ParentChange:
        follow();
        break;
    case QEvent::LayoutRequest:
        updateGeometry();
        break;
    default:
        break;
    }
    return handled;
}

bool LiveArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        refresh();
        break;
    case QEvent::ParentChange:
        follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace NotchKit
