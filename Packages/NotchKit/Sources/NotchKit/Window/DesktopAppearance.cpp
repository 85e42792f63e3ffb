#include <NotchKit/Window/DesktopAppearance.h>

#include <HubCore/Platform/DBus/DesktopPortal.h>
#include <HubDesign/Components/IslandEnvironment.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaType>

namespace NotchKit {

namespace {

// Read answers a variant inside a variant; a changed value comes in one.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

// The portal's enumerations: 0 is no preference, 1 the stronger setting; anything else is unknown.
std::optional<bool> preference(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    switch (value.toUInt()) {
    case 0: return false;
    case 1: return true;
    default: return std::nullopt;
    }
}

std::optional<bool> boolean(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

DesktopAppearance::DesktopAppearance(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

void DesktopAppearance::start()
{
    if (m_isStarted)
        return;
    m_isStarted = true;
    if (!m_bus.isConnected())
        return;
    // The slot is found by its signature's type names, which must be known before the first signal.
    qRegisterMetaType<QDBusVariant>();
    // Listening first, so a change between the read and its answer is not lost.
    HubCore::DesktopPortal::Settings(m_bus).connectSettingChanged(this,
                                                                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    for (Setting* setting : {&m_reducedMotion, &m_contrast, &m_animations, &m_highContrast})
        read(*setting);
}

bool DesktopAppearance::reducesMotion() const
{
    if (m_reducedMotion.value)
        return *m_reducedMotion.value;
    return m_animations.value == false;
}

bool DesktopAppearance::increasedContrast() const
{
    if (m_contrast.value)
        return *m_contrast.value;
    return m_highContrast.value == true;
}

void DesktopAppearance::bind(HubDesign::IslandEnvironment& environment)
{
    const auto apply = [this, &environment] {
        environment.setReducesMotion(reducesMotion());
        environment.setIncreasesContrast(increasedContrast());
    };
    // The environment is the context: one that goes first is never written to.
    connect(this, &DesktopAppearance::changed, &environment, apply);
    apply();
}

void DesktopAppearance::read(Setting& setting)
{
    const QDBusPendingCall call = HubCore::DesktopPortal::Settings(m_bus).read(QString::fromLatin1(setting.group),
                                                                               QString::fromLatin1(setting.key));
    ++m_pendingReads;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, &setting](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        --m_pendingReads;
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // An unknown key, or no portal at all, leaves the setting unknown.
        if (reply.isError() || setting.changedBeforeRead)
            return;
        store(setting, reply.argumentAt<0>().variant());
    });
}

void DesktopAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    for (Setting* setting : {&m_reducedMotion, &m_contrast, &m_animations, &m_highContrast}) {
        if (group == QLatin1String(setting->group) && key == QLatin1String(setting->key)) {
            setting->changedBeforeRead = true;
            store(*setting, value.variant());
        }
    }
}

void DesktopAppearance::store(Setting& setting, const QVariant& raw)
{
    const QVariant value = unwrapped(raw);
    const bool isPortalKey = &setting == &m_reducedMotion || &setting == &m_contrast;
    const std::optional<bool> parsed = isPortalKey ? preference(value) : boolean(value);
    const bool motion = reducesMotion();
    const bool contrast = increasedContrast();
    setting.value = parsed;
    if (motion != reducesMotion() || contrast != increasedContrast())
        Q_EMIT changed();
}

} // namespace NotchKit
