/*
 * Follows logind over D-Bus and reports sleep and session lock, while holding a delay lock that
 * lets handlers finish before sleep. start() subscribes to sleep, asks for the lock and looks up
 * the session; the lock signals and LockedHint are connected only when that lookup succeeds.
 * Replies arrive later through watchers, so m_asleep and m_takingDelayLock tell a late reply what
 * has happened since the request.
 */
#include <HubCore/Presence/LogindPresenceSource.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>
#include <HubCore/Platform/DBus/Logind.h>

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

namespace HubCore {

LogindPresenceSource::LogindPresenceSource(QDBusConnection bus, QObject* parent)
    : SleepWakeSource(parent)
    , m_bus(std::move(bus))
{
}

void LogindPresenceSource::start(Report report)
{
    m_report = std::move(report);
    if (!m_bus.isConnected())
        return;
    const Logind::Manager manager(m_bus);
    manager.connectPrepareForSleep(this, SLOT(onPrepareForSleep(bool)));
    takeDelayLock();

    auto* watcher = new QDBusPendingCallWatcher(manager.getSession(QStringLiteral("auto")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isValid())
            watchSession(reply.value().path());
    });
}

// Connects the lock slots and creates m_lockedHint together, because onLock() and onUnlock() use
// it without a null test.
void LogindPresenceSource::watchSession(const QString& sessionPath)
{
    const Logind::Session session(m_bus, sessionPath);
    session.connectLock(this, SLOT(onLock()));
    session.connectUnlock(this, SLOT(onUnlock()));
    m_lockedHint = new DBusPropertyWatch(m_bus, session.service(), sessionPath, session.interfaceName(),
                                         QStringLiteral("LockedHint"), QMetaType::fromType<bool>(), this);
    connect(m_lockedHint, &DBusPropertyWatch::valueChanged, this,
            [this](const QVariant& value) { reportLocked(value.toBool()); });
    m_lockedHint->start();
}

void LogindPresenceSource::onPrepareForSleep(bool starting)
{
    if (m_report)
        m_report(PresenceFlag::systemAsleep, starting);
    // Set before the signals go out, so a lock reply that comes during the sleep is turned down.
    m_asleep = starting;
    if (starting) {
        Q_EMIT willSleep();
        // Every handler has run: logind may go on.
        m_delayLock = QDBusUnixFileDescriptor();
    } else {
        Q_EMIT didWake();
        takeDelayLock();
    }
}

void LogindPresenceSource::takeDelayLock()
{
    // One lock or one request at a time. If the wake comes while a request is still open, this
    // returns, and that reply is accepted because m_asleep is false again.
    if (m_delayLock.isValid() || m_takingDelayLock)
        return;
    m_takingDelayLock = true;
    const QDBusPendingCall call = Logind::Manager(m_bus).inhibit(
        QStringLiteral("sleep"), QStringLiteral("Brimvale"), QStringLiteral("Finishing what must be done before sleep"),
        QStringLiteral("delay"));
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // Cleared on failure too, so the next wake can ask again.
        m_takingDelayLock = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        // A lock granted after the sleep began would only hold logind up; the wake takes a new one.
        if (reply.isValid() && !m_asleep)
            m_delayLock = reply.value();
    });
}

// Once the session said something about its lock, the hint's reading is older news.
void LogindPresenceSource::onLock()
{
    m_lockedHint->discardPendingRead();
    reportLocked(true);
}

void LogindPresenceSource::onUnlock()
{
    m_lockedHint->discardPendingRead();
    reportLocked(false);
}

// Both the LockedHint watch and the lock slots end here, so the same value may be reported twice
// in a row.
void LogindPresenceSource::reportLocked(bool locked)
{
    if (m_report)
        m_report(PresenceFlag::locked, locked);
}

} // namespace HubCore
