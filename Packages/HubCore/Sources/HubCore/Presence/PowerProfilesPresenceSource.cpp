#include <HubCore/Presence/PowerProfilesPresenceSource.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace HubCore {

namespace {
const QString service = QStringLiteral("net.hadess.PowerProfiles");
const QString objectPath = QStringLiteral("/net/hadess/PowerProfiles");
const QString profilesInterface = QStringLiteral("net.hadess.PowerProfiles");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString activeProfile = QStringLiteral("ActiveProfile");
} // namespace

PowerProfilesPresenceSource::PowerProfilesPresenceSource(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void PowerProfilesPresenceSource::start(Report report)
{
    m_report = std::move(report);
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, objectPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty()) {
                    if (m_report)
                        m_report(PresenceFlag::lowPowerMode, false);
                } else {
                    readProfile();
                }
            });
    readProfile();
}

void PowerProfilesPresenceSource::readProfile()
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, propertiesInterface, QStringLiteral("Get"));
    call << profilesInterface << activeProfile;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isValid())
            reportProfile(reply.value().variant());
    });
}

void PowerProfilesPresenceSource::onPropertiesChanged(const QString& interfaceName, const QVariantMap& changedProperties,
                                                      const QStringList&)
{
    if (interfaceName != profilesInterface)
        return;
    const auto found = changedProperties.constFind(activeProfile);
    if (found != changedProperties.constEnd())
        reportProfile(*found);
}

void PowerProfilesPresenceSource::reportProfile(const QVariant& profile)
{
    if (profile.typeId() == QMetaType::QString && m_report)
        m_report(PresenceFlag::lowPowerMode, profile.toString() == QStringLiteral("power-saver"));
}

} // namespace HubCore
