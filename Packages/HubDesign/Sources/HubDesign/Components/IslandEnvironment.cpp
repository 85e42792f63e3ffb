/*
 * Lets widgets read host settings through a dynamic property on an ancestor, found by walking up
 * the parent chain at each read. Setters emit changed() only when a value really differs, and a
 * follower attached to a widget turns that signal, a change of parent or a show into one callback.
 * Size reporting and accent tinting are separate helpers that share none of this state.
 */
#include <HubDesign/Components/IslandEnvironment.h>

#include <HubDesign/Tokens/HubAccent.h>

#include <QEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QWidget>

namespace HubDesign {

namespace {

constexpr const char* environmentProperty = "brimvale.islandEnvironment";

class EnvironmentFollower final : public QObject {
public:
    // The watched widget is the QObject parent, so it deletes the follower and m_widget stays
    // valid while events arrive.
    EnvironmentFollower(QWidget* widget, std::function<void()> onChange)
        : QObject(widget)
        , m_widget(widget)
        , m_onChange(std::move(onChange))
    {
        widget->installEventFilter(this);
        // Connects without calling onChange, so the caller must set up its own first state.
        attach();
    }

    // Moves to the environment the widget sees now, when that is another one.
    void recheck()
    {
        if (IslandEnvironment::of(m_widget) != m_current) {
            attach();
            m_onChange();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach()
    {
        // The old connection has to go first, or the environment left behind would still call
        // onChange.
        if (m_current)
            disconnect(m_connection);
        m_current = IslandEnvironment::of(m_widget);
        if (m_current)
            m_connection = connect(m_current, &IslandEnvironment::changed, this, [this] { m_onChange(); });
    }

    QWidget* m_widget;
    std::function<void()> m_onChange;
    // Turns null when the environment is destroyed; Qt drops the connection with it, so attach
    // then has nothing to disconnect.
    QPointer<IslandEnvironment> m_current;
    QMetaObject::Connection m_connection;
};

// Every follower at or below `root`: a subtree that moves, or whose container got an environment,
// may now see another one.
void recheckFollowers(QWidget* root)
{
    // The search is recursive and a follower is a child of its widget, so the one on `root` itself
    // is found too. EnvironmentFollower has no Q_OBJECT macro, hence dynamic_cast instead of a
    // typed search.
    for (QObject* child : root->findChildren<QObject*>()) {
        if (auto* follower = dynamic_cast<EnvironmentFollower*>(child))
            follower->recheck();
    }
}

bool EnvironmentFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    // Only the widget that moved gets ParentChange, so it also rechecks the followers below it. If
    // the moved widget has no follower, those below catch up when they are next shown.
    if (event->type() == QEvent::ParentChange)
        recheckFollowers(m_widget);
    else if (event->type() == QEvent::Show)
        recheck();
    return false;
}

class SizeReader final : public QObject {
public:
    SizeReader(QWidget* widget, std::function<void(QSizeF)> action) : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
        // A widget already on screen sends no new Show event, so its size is reported here, before
        // the constructor returns.
        if (widget->isVisible())
            report(widget->size());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        // A resize while hidden is passed over; the Show that comes later reports the size then in
        // force.
        if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && widget->isVisible()))
            report(widget->size());
        return false;
    }

private:
    void report(QSizeF size)
    {
        if (m_last && *m_last == size)
            return;
        // Stored before the call, so an action that itself resizes the widget is compared with the
        // newest size.
        m_last = size;
        m_action(size);
    }

    std::function<void(QSizeF)> m_action;
    std::optional<QSizeF> m_last;
};

} // namespace

void IslandEnvironment::setReducesMotion(bool on)
{
    if (m_reducesMotion == on)
        return;
    m_reducesMotion = on;
    Q_EMIT changed();
}

void IslandEnvironment::setShowing(bool on)
{
    if (m_isShowing == on)
        return;
    m_isShowing = on;
    Q_EMIT changed();
}

void IslandEnvironment::setIncreasesContrast(bool on)
{
    if (m_increasesContrast == on)
        return;
    m_increasesContrast = on;
    Q_EMIT changed();
}

void IslandEnvironment::setCameraGap(double points)
{
    // The negated test also catches NaN, for which every comparison is false. A plain `points < 0`
    // would let it in, and as NaN never equals itself, each later call with it would emit
    // changed().
    if (!(points >= 0))
        points = 0;
    if (m_cameraGap == points)
        return;
    m_cameraGap = points;
    Q_EMIT changed();
}

void IslandEnvironment::install(QWidget* container, IslandEnvironment* environment)
{
    // Stored as QObject*, the type `of` reads back. The property holds only the pointer and does
    // not own the environment.
    container->setProperty(environmentProperty, QVariant::fromValue(static_cast<QObject*>(environment)));
    // Widgets built before their container got its environment follow it from now on.
    recheckFollowers(container);
}

IslandEnvironment* IslandEnvironment::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(environmentProperty);
        // A null environment that was installed still makes a valid variant, so the walk stops
        // there and widgets below get the defaults, not the values of an outer container.
        if (value.isValid())
            return qobject_cast<IslandEnvironment*>(value.value<QObject*>());
    }
    return nullptr;
}

bool IslandEnvironment::reducesMotion(const QWidget* widget)
{
    const auto* env = of(widget);
    return env ? env->reducesMotion() : false;
}

bool IslandEnvironment::isShowing(const QWidget* widget)
{
    const auto* env = of(widget);
    // The fallback agrees with the member's initial value: without a container a widget counts as
    // showing.
    return env ? env->isShowing() : true;
}

bool IslandEnvironment::increasesContrast(const QWidget* widget)
{
    const auto* env = of(widget);
    return env ? env->increasesContrast() : false;
}

double IslandEnvironment::cameraGap(const QWidget* widget)
{
    const auto* env = of(widget);
    return env ? env->cameraGap() : 0;
}

void IslandEnvironment::follow(QWidget* widget, std::function<void()> onChange)
{
    // The widget owns the follower, so nothing has to delete it. Each call adds another one; none
    // replaces an earlier callback.
    new EnvironmentFollower(widget, std::move(onChange));
}

void readSize(QWidget* widget, std::function<void(QSizeF)> action) { new SizeReader(widget, std::move(action)); }

namespace AccentTint {

QColor colorFor(const std::optional<QString>& storedAccent)
{
    const auto accent = storedAccent ? HubCore::fromString<HubAccent>(*storedAccent) : std::nullopt;
    return color(accent.value_or(HubAccent::blue));
}

void apply(QWidget* root, const std::optional<QString>& storedAccent)
{
    const QColor tint = colorFor(storedAccent);
    // Starting from the root's own palette keeps its other roles; widgets below pick up the two
    // tints through Qt's palette inheritance.
    QPalette palette = root->palette();
    palette.setColor(QPalette::Highlight, tint);
    palette.setColor(QPalette::Link, tint);
    root->setPalette(palette);
}

} // namespace AccentTint

} // namespace HubDesign
