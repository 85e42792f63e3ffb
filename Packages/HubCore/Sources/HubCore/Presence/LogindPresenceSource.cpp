#include <HubCore/Presence/LogindPresenceSource.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

namespace HubCore {

namespace {
const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
} // namespace

LogindPresenceSource::LogindPresenceSource(QDBusConnection bus, QObject* parent)
    : SleepWakeSource(parent), m_bus(std::move(bus))
{
}

void LogindPresenceSource::start(Report report)
{
    m_report = std::move(report);
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));
    takeDelayLock();

    // "auto" is the caller's own session, or else the user's graphical one.
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetSession"));
    call << QStringLiteral("auto");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isValid())
            watchSession(reply.value().path());
    });
}

void LogindPresenceSource::watchSession(const QString& sessionPath)
{
    m_bus.connect(service, sessionPath, sessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
    m_bus.connect(service, sessionPath, sessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    m_lockedHint = new DBusPropertyWatch(m_bus, service, sessionPath, sessionInterface, QStringLiteral("LockedHint"),
                                         QMetaType::fromType<bool>(), this);
    connect(m_lockedHint, &DBusPropertyWatch::valueChanged, this, [this](const QVariant& value) { reportLocked(value.toBool()); });
    m_lockedHint->start();
}

void LogindPresenceSource::onPrepareForSleep(bool starting)
{
    if (m_report)
        m_report(PresenceFlag::systemAsleep, starting);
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
    if (m_delayLock.isValid() || m_takingDelayLock)
        return;
    m_takingDelayLock = true;
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Brimvale") << QStringLiteral("Finishing what must be done before sleep")
         << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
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

void LogindPresenceSource::reportLocked(bool locked)
{
    if (m_report)
        m_report(PresenceFlag::locked, locked);
}

} // namespace HubCore
