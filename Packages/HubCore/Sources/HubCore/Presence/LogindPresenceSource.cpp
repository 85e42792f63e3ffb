#include <HubCore/Presence/LogindPresenceSource.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace HubCore {

namespace {
const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString lockedHint = QStringLiteral("LockedHint");
} // namespace

LogindPresenceSource::LogindPresenceSource(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void LogindPresenceSource::start(Report report)
{
    m_report = std::move(report);
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));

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
    m_bus.connect(service, sessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));

    QDBusMessage call = QDBusMessage::createMethodCall(service, sessionPath, propertiesInterface, QStringLiteral("Get"));
    call << sessionInterface << lockedHint;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (!reply.isValid() || m_heardLockNews)
            return;
        const QVariant value = reply.value().variant();
        if (value.typeId() == QMetaType::Bool)
            reportLocked(value.toBool());
    });
}

void LogindPresenceSource::onPrepareForSleep(bool starting)
{
    if (m_report)
        m_report(PresenceFlag::systemAsleep, starting);
}

void LogindPresenceSource::onLock()
{
    m_heardLockNews = true;
    reportLocked(true);
}

void LogindPresenceSource::onUnlock()
{
    m_heardLockNews = true;
    reportLocked(false);
}

void LogindPresenceSource::onSessionPropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                                                      const QStringList&)
{
    if (interfaceName != sessionInterface)
        return;
    const auto found = changedProperties.constFind(lockedHint);
    if (found == changedProperties.constEnd() || found->typeId() != QMetaType::Bool)
        return;
    m_heardLockNews = true;
    reportLocked(found->toBool());
}

void LogindPresenceSource::reportLocked(bool locked)
{
    if (m_report)
        m_report(PresenceFlag::locked, locked);
}

} // namespace HubCore
