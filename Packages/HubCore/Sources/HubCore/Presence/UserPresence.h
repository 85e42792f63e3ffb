#pragma once

#include <HubCore/Presence/PresenceSource.h>

#include <QObject>

#include <memory>
#include <vector>

class QDBusConnection;

namespace HubCore {

class SleepWakeSource;

// Whether anybody is at the machine (screen locked, displays or system asleep) and whether the
// system saves power. Pollers pause while the user is away. Lives on the main thread.
class UserPresence : public QObject {
    Q_OBJECT
public:
    explicit UserPresence(std::vector<std::unique_ptr<PresenceSource>> sources, QObject* parent = nullptr);
    ~UserPresence() override;

    // logind and power-profiles-daemon on `systemBus`, the screen saver on `sessionBus`. The
    // logind source also tells of sleep and wake: `sleepWake`, when given, is set to it (owned
    // with the sources).
    static std::vector<std::unique_ptr<PresenceSource>> liveSources(const QDBusConnection& systemBus,
                                                                    const QDBusConnection& sessionBus,
                                                                    SleepWakeSource** sleepWake = nullptr);

    bool isAway() const { return m_isLocked || m_displaysAsleep || m_systemAsleep; }
    bool isLowPowerMode() const { return m_isLowPowerMode; }

Q_SIGNALS:
    // Any of the four flags took a new value (also when isAway stays what it was).
    void changed();
    // The system reported itself awake after a sleep, each time it says so (after `changed()`
    // when the flag moved). Pending deadlines are checked again on it.
    void didWake();

private:
    void apply(PresenceFlag flag, bool value);

    bool m_isLowPowerMode = false;
    bool m_isLocked = false;
    bool m_displaysAsleep = false;
    bool m_systemAsleep = false;
    std::vector<std::unique_ptr<PresenceSource>> m_sources;
};

} // namespace HubCore
