#pragma once

#include <HubCore/Presence/PresenceSource.h>
#include <HubCore/Presence/SleepWakeSource.h>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

namespace HubCore {

class DBusPropertyWatch;

// systemd-logind on the system bus: the session's lock and unlock requests and its LockedHint
// (read once at start, then followed) give `locked`; PrepareForSleep gives `systemAsleep` and
// the sleep and wake signals. Only logind's owner on the bus is listened to. A delay lock on
// sleep is held while awake and let go once the will-sleep handlers ran, so they run before
// the machine sleeps; it is taken again at wake.
class LogindPresenceSource final : public SleepWakeSource, public PresenceSource {
    Q_OBJECT
public:
    explicit LogindPresenceSource(QDBusConnection bus, QObject* parent = nullptr);
    void start(Report report) override;

private Q_SLOTS:
    void onPrepareForSleep(bool starting);
    void onLock();
    void onUnlock();

private:
    void watchSession(const QString& sessionPath);
    void reportLocked(bool locked);
    void takeDelayLock();

public:
    // Whether the sleep delay lock is held now.
    bool holdsDelayLock() const { return m_delayLock.isValid(); }

private:
    QDBusConnection m_bus;
    Report m_report;
    DBusPropertyWatch* m_lockedHint = nullptr;
    QDBusUnixFileDescriptor m_delayLock;
    bool m_takingDelayLock = false;
    bool m_asleep = false;
};

} // namespace HubCore
