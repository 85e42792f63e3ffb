/*
 * Animates a row through a graphics effect, so the row's own layout and painting stay untouched.
 * The driver's progress becomes m_presence, from which opacity() and yOffset() derive what draw()
 * paints. The end of the driver leads to end(), which removes either the effect or the whole row.
 */
#include <ModuleAudioMixer/Views/RowTransition.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace ModuleAudioMixer {

RowTransition* RowTransition::start(QWidget* view, Direction direction)
{
    const bool reduces = HubDesign::IslandEnvironment::reducesMotion(view);
    return new RowTransition(view, direction, HubDesign::HubMotion::resolved(HubDesign::HubMotion::resize, reduces),
                             !reduces);
}

RowTransition::RowTransition(QWidget* view, Direction direction, const HubDesign::HubAnimation& animation, bool slides)
    : QGraphicsEffect(view)
    , m_view(view)
    , m_direction(direction)
    , m_slides(slides)
    , m_presence(direction == Direction::entrance ? 0.0 : 1.0)
    // Parented to the view: the effect goes while its driver is still reporting the end.
    , m_driver(new HubDesign::AnimationDriver(view))
{
    // The widget takes ownership and deletes an effect it already had, so a new transition on the
    // same row ends the earlier one.
    view->setGraphicsEffect(this);
    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, [this](double progress) {
        m_presence = m_direction == Direction::entrance ? progress : 1.0 - progress;
        update();
    });
    connect(m_driver, &QAbstractAnimation::finished, this, &RowTransition::end);
    m_driver->play(animation);
}

RowTransition::~RowTransition()
{
    // The view owns the driver and may have deleted it first. deleteLater() is needed because this
    // destructor can run inside the driver's own finished signal.
    if (m_driver) {
        m_driver->stop();
        m_driver->deleteLater();
    }
}

double RowTransition::opacity() const { return std::clamp(m_presence, 0.0, 1.0); }

double RowTransition::yOffset() const
{
    // A spring passing 1 would push the row below its place; it stops there instead.
    return m_slides ? -m_view->height() * (1.0 - std::min(m_presence, 1.0)) : 0.0;
}

void RowTransition::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_direction == Direction::departure) {
        m_view->deleteLater();
        return;
    }
    // Deletes this effect, so no member may be touched afterwards.
    m_view->setGraphicsEffect(nullptr);
}

QRectF RowTransition::boundingRectFor(const QRectF& sourceRect) const
{
    // Makes room for one row height above, where the slide paints; a row 40 high gets an area 80
    // high.
    return m_slides ? sourceRect.adjusted(0, -sourceRect.height(), 0, 0) : sourceRect;
}

void RowTransition::draw(QPainter* painter)
{
    const double alpha = opacity();
    if (alpha <= 0.0)
        return;
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->translate(0, yOffset());
    painter->drawPixmap(offset, picture);
    painter->restore();
}

} // namespace ModuleAudioMixer
