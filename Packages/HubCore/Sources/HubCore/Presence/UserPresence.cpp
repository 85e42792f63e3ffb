/*
 * Gathers the flags of several presence sources into one state and signals when it changes. The
 * constructor starts each source with a callback into apply(), which stores the value and emits
 * the signals.
 */
#include <HubCore/Presence/UserPresence.h>

#include <HubCore/Presence/LogindPresenceSource.h>
#include <HubCore/Presence/PowerProfilesPresenceSource.h>
#include <HubCore/Presence/ScreenSaverPresenceSource.h>

#include <QDBusConnection>

namespace HubCore {

// A source that reports from within start() sets its flag before anyone can connect to changed().
UserPresence::UserPresence(std::vector<std::unique_ptr<PresenceSource>> sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    // Everyone counts as present until a source says otherwise.
    for (const auto& source : m_sources)
        source->start([this](PresenceFlag flag, bool value) { apply(flag, value); });
}

UserPresence::~UserPresence() = default;

std::vector<std::unique_ptr<PresenceSource>> UserPresence::liveSources(const QDBusConnection& systemBus,
                                                                       const QDBusConnection& sessionBus,
                                                                       SleepWakeSource** sleepWake)
{
    std::vector<std::unique_ptr<PresenceSource>> sources;
    auto logind = std::make_unique<LogindPresenceSource>(systemBus);
    // A borrowed pointer: the returned vector owns the source, so it is good only as long as that
    // source lives.
    if (sleepWake)
        *sleepWake = logind.get();
    sources.push_back(std::move(logind));
    sources.push_back(std::make_unique<ScreenSaverPresenceSource>(sessionBus));
    sources.push_back(std::make_unique<PowerProfilesPresenceSource>(systemBus));
    return sources;
}

void UserPresence::apply(PresenceFlag flag, bool value)
{
    bool* field = nullptr;
    switch (flag) {
    case PresenceFlag::lowPowerMode: field = &m_isLowPowerMode; break;
    case PresenceFlag::locked: field = &m_isLocked; break;
    case PresenceFlag::displaysAsleep: field = &m_displaysAsleep; break;
    case PresenceFlag::systemAsleep: field = &m_systemAsleep; break;
    }
    if (!field)
        return;
    // A repeated value emits no changed(). For systemAsleep, false on top of false still emits
    // didWake(); after a real sleep, changed() comes first.
    if (*field != value) {
        *field = value;
        Q_EMIT changed();
    }
    // A wake whose sleep went unheard is still a wake.
    if (flag == PresenceFlag::systemAsleep && !value)
        Q_EMIT didWake();
}

} // namespace HubCore
