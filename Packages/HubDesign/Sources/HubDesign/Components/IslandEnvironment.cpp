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
    EnvironmentFollower(QWidget* widget, std::function<void()> onChange)
        : QObject(widget), m_widget(widget), m_onChange(std::move(onChange))
    {
        widget->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            if (IslandEnvironment::of(m_widget) != m_current) {
                attach();
                m_onChange();
            }
        }
        return false;
    }

private:
    void attach()
    {
        if (m_current)
            disconnect(m_connection);
        m_current = IslandEnvironment::of(m_widget);
        if (m_current)
            m_connection = connect(m_current, &IslandEnvironment::changed, this, [this] { m_onChange(); });
    }

    QWidget* m_widget;
    std::function<void()> m_onChange;
    QPointer<IslandEnvironment> m_current;
    QMetaObject::Connection m_connection;
};

class SizeReader final : public QObject {
public:
    SizeReader(QWidget* widget, std::function<void(QSizeF)> action) : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
        if (widget->isVisible())
            report(widget->size());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && widget->isVisible()))
            report(widget->size());
        return false;
    }

private:
    void report(QSizeF size)
    {
        if (m_last && *m_last == size)
            return;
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

void IslandEnvironment::setCameraGap(double points)
{
    if (!(points >= 0))
        points = 0;
    if (m_cameraGap == points)
        return;
    m_cameraGap = points;
    Q_EMIT changed();
}

void IslandEnvironment::install(QWidget* container, IslandEnvironment* environment)
{
    container->setProperty(environmentProperty, QVariant::fromValue(static_cast<QObject*>(environment)));
}

IslandEnvironment* IslandEnvironment::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(environmentProperty);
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
    return env ? env->isShowing() : true;
}

double IslandEnvironment::cameraGap(const QWidget* widget)
{
    const auto* env = of(widget);
    return env ? env->cameraGap() : 0;
}

void IslandEnvironment::follow(QWidget* widget, std::function<void()> onChange)
{
    new EnvironmentFollower(widget, std::move(onChange));
}

void readSize(QWidget* widget, std::function<void(QSizeF)> action) { new SizeReader(widget, std::move(action)); }

namespace AccentTint {

QColor colorFor(const std::optional<QString>& storedAccent)
{
    const auto accent = storedAccent ? hubAccentFromString(*storedAccent) : std::nullopt;
    return color(accent.value_or(HubAccent::blue));
}

void apply(QWidget* root, const std::optional<QString>& storedAccent)
{
    const QColor tint = colorFor(storedAccent);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Highlight, tint);
    palette.setColor(QPalette::Link, tint);
    root->setPalette(palette);
}

} // namespace AccentTint

} // namespace HubDesign
