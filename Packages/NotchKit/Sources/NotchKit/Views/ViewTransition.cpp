#include <NotchKit/Views/ViewTransition.h>

#include <NotchKit/Views/BandedPaint.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

#include <algorithm>

namespace NotchKit {

namespace HubMotion = HubDesign::HubMotion;

ViewTransition* ViewTransition::content(QWidget* view, Direction direction, bool reducesMotion)
{
    if (reducesMotion)
        return new ViewTransition(view, direction, HubMotion::reduced, false);
    const bool inserting = direction == Direction::insertion;
    return new ViewTransition(view, direction, inserting ? HubMotion::contentIn : HubMotion::contentOut, inserting);
}

ViewTransition* ViewTransition::fade(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation)
{
    return new ViewTransition(view, direction, animation, false);
}

ViewTransition::ViewTransition(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation, bool moves)
    : QGraphicsEffect(view)
    , m_view(view)
    , m_direction(direction)
    , m_animation(animation)
    , m_moves(moves)
    , m_presence(direction == Direction::insertion ? 0.0 : 1.0)
    // Parented to the view: the effect may go while its driver is still reporting the end.
    , m_driver(new HubDesign::AnimationDriver(view))
{
    // The view owns the effect from here on; a replaced effect is deleted by Qt.
    view->setGraphicsEffect(this);
    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, &ViewTransition::progressed);
    connect(m_driver, &QAbstractAnimation::finished, this, &ViewTransition::end);
    watch(view);
    m_driver->play(animation);
}

void ViewTransition::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

ViewTransition::~ViewTransition()
{
    if (m_driver) {
        m_driver->stop();
        m_driver->deleteLater();
    }
}

double ViewTransition::opacity() const { return std::clamp(m_presence, 0.0, 1.0); }

double ViewTransition::scale() const { return m_moves ? insertionScale + (1.0 - insertionScale) * m_presence : 1.0; }

double ViewTransition::yOffset() const { return m_moves ? insertionOffset * (1.0 - m_presence) : 0.0; }

void ViewTransition::finish()
{
    m_driver->finishNow();
    end();
}

void ViewTransition::contentChanged()
{
    if (m_pictureStale)
        return;
    m_pictureStale = true;
    update();
}

void ViewTransition::prepare(qreal ratio)
{
    if (ratio <= 0 || m_ended)
        return;
    // Polish and layouts still pending would change the view and so call for another picture.
    m_view->ensurePolished();
    // Twice: a layout that changes the island's size lays the view out again.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!m_pictureStale && !m_picture.isNull() && m_pictureRatio == ratio)
        return;
    // Drawn at that ratio as a frame draws it, through the view's parent (drawn as the root of a
    // render, the view gives an empty picture); the draw takes the picture and stops.
    QWidget* parent = m_view->parentWidget();
    if (!parent)
        return;
    QImage scratch((QSizeF(parent->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return;
    scratch.setDevicePixelRatio(ratio);
    m_preparing = true;
    parent->render(&scratch, QPoint(), QRegion(m_view->geometry()), QWidget::DrawChildren);
    m_preparing = false;
}

void ViewTransition::sourceChanged(ChangeFlags flags)
{
    if (flags & (SourceAttached | SourceBoundingRectChanged | SourceInvalidated))
        contentChanged();
}

bool ViewTransition::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved: {
        // Timers and animations come and go as well; only views change the picture.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (!child->isWidgetType())
            break;
        if (event->type() == QEvent::ChildAdded)
            watch(static_cast<QWidget*>(child));
        contentChanged();
        break;
    }
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::EnabledChange:
    case QEvent::ContentsRectChange: contentChanged(); break;
    case QEvent::Move:
        // The view's own place is the painter's business; a child's is the picture's.
        if (watched != m_view)
            contentChanged();
        break;
    default: break;
    }
    return QGraphicsEffect::eventFilter(watched, event);
}

void ViewTransition::progressed(double progress)
{
    m_presence = m_direction == Direction::insertion ? progress : 1.0 - progress;
    update();
}

void ViewTransition::end()
{
    if (m_ended)
        return;
    m_ended = true;
    Q_EMIT finished();
    if (m_direction == Direction::removal) {
        m_view->deleteLater();
        return;
    }
    // Deletes this effect; the view draws directly again.
    m_view->setGraphicsEffect(nullptr);
}

QRectF ViewTransition::boundingRectFor(const QRectF& sourceRect) const
{
    // Room for the view while it still hangs above its place.
    return m_moves ? sourceRect.adjusted(0, insertionOffset, 0, 0) : sourceRect;
}

void ViewTransition::draw(QPainter* painter)
{
    const double alpha = opacity();
    if (alpha <= 0.0 && !m_preparing)
        return;
    // Taken at the pixels drawn into, which a render into an image may not share with the widget.
    const QPaintDevice* device = painter->paintEngine() ? painter->paintEngine()->paintDevice() : painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    if (m_pictureStale || m_picture.isNull() || ratio != m_pictureRatio) {
        // Cleared first: a change the view makes while it is drawn asks for the next frame.
        m_pictureStale = false;
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_pictureOffset, QGraphicsEffect::NoPad);
        m_pictureRatio = ratio;
        ++m_picturesMade;
    }
    if (m_preparing || alpha <= 0.0)
        return;
    const QPixmap& picture = m_picture;
    const QPoint offset = m_pictureOffset;
    const QRectF frame(offset, picture.deviceIndependentSize());
    QTransform place;
    place.translate(0, yOffset());
    place.translate(frame.center().x(), frame.center().y());
    place.scale(scale(), scale());
    place.translate(-frame.center().x(), -frame.center().y());
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, scale() != 1.0);
    paintInBands(*painter, place.mapRect(frame), ratio, [&] {
        painter->setTransform(place, true);
        painter->drawPixmap(offset, picture);
    });
    painter->restore();
}

} // namespace NotchKit
