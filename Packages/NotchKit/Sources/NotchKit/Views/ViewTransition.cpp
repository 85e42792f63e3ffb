#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QPainter>
#include <QPixmap>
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

ViewTransition::ViewTransition(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation,
                               bool moves)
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
    m_driver->play(animation);
}

ViewTransition::~ViewTransition()
{
    if (m_driver) {
        m_driver->stop();
        m_driver->deleteLater();
    }
}

double ViewTransition::opacity() const { return std::clamp(m_presence, 0.0, 1.0); }

double ViewTransition::scale() const
{
    return m_moves ? insertionScale + (1.0 - insertionScale) * m_presence : 1.0;
}

double ViewTransition::yOffset() const { return m_moves ? insertionOffset * (1.0 - m_presence) : 0.0; }

void ViewTransition::finish()
{
    m_driver->finishNow();
    end();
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
    if (alpha <= 0.0)
        return;
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF frame(offset, picture.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->translate(0, yOffset());
    painter->translate(frame.center());
    painter->scale(scale(), scale());
    painter->translate(-frame.center());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, scale() != 1.0);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace NotchKit
