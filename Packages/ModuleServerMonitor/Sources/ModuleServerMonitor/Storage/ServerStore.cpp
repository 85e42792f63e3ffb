#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <ModuleServerMonitor/Models/ServerJson.h>

#include <HubCore/Logging/HubLog.h>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

const QString logCategory = QStringLiteral("serverMonitor");

} // namespace

QString ServerStore::serversKey() { return QStringLiteral("serverMonitor.servers"); }
QString ServerStore::checkIntervalKey() { return QStringLiteral("serverMonitor.checkInterval"); }
QString ServerStore::diskThresholdKey() { return QStringLiteral("serverMonitor.diskThreshold"); }
QString ServerStore::memoryThresholdKey() { return QStringLiteral("serverMonitor.memoryThreshold"); }
QString ServerStore::announcesRecoveryKey() { return QStringLiteral("serverMonitor.announcesRecovery"); }

ServerStore::ServerStore(HubCore::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    readServers();

    m_checkInterval = readPositive(checkIntervalKey(), defaultCheckInterval);

    const Thresholds standard;
    m_thresholds.disk = readPositive(diskThresholdKey(), standard.disk);
    m_thresholds.memory = readPositive(memoryThresholdKey(), standard.memory);

    const auto recovery = m_defaults.boolValue(announcesRecoveryKey());
    if (!recovery && m_defaults.contains(announcesRecoveryKey()))
        m_unreadableKeys.insert(announcesRecoveryKey());
    m_announcesRecovery = recovery.value_or(true);
}

void ServerStore::readServers()
{
    if (!m_defaults.contains(serversKey()))
        return;
    const auto data = m_defaults.dataValue(serversKey());
    if (!data) {
        qCInfo(HubCore::HubLog::logger(logCategory)) << "The stored server list is not data; starting with none";
        m_unreadableKeys.insert(serversKey());
        return;
    }
    auto decoded = ServerJson::decode(*data);
    if (!decoded) {
        qCInfo(HubCore::HubLog::logger(logCategory)).nospace()
            << "The stored server list cannot be read (" << ServerJson::name(decoded.error()) << "); starting with none";
        m_unreadableKeys.insert(serversKey());
        return;
    }
    m_servers = std::move(*decoded);
}

double ServerStore::readPositive(const QString& key, double fallback)
{
    const auto value = m_defaults.doubleValue(key);
    if (!value) {
        // Readable numbers of the wrong size are plain settings; only another type is kept aside.
        if (m_defaults.contains(key))
            m_unreadableKeys.insert(key);
        return fallback;
    }
    return *value > 0 ? *value : fallback;
}

void ServerStore::setServers(const QList<Server>& servers)
{
    const bool changed = m_servers != servers;
    m_servers = servers;
    writeServers();
    if (changed)
        Q_EMIT serversChanged();
}

void ServerStore::setCheckInterval(double seconds)
{
    const bool changed = m_checkInterval != seconds;
    m_checkInterval = seconds;
    writeDouble(checkIntervalKey(), seconds);
    if (changed)
        Q_EMIT checkIntervalChanged();
}

void ServerStore::setThresholds(const Thresholds& thresholds)
{
    const bool changed = m_thresholds != thresholds;
    m_thresholds = thresholds;
    writeDouble(diskThresholdKey(), thresholds.disk);
    writeDouble(memoryThresholdKey(), thresholds.memory);
    if (changed)
        Q_EMIT thresholdsChanged();
}

void ServerStore::setAnnouncesRecovery(bool on)
{
    const bool changed = m_announcesRecovery != on;
    m_announcesRecovery = on;
    preserveBeforeWriting(announcesRecoveryKey());
    m_defaults.setBool(announcesRecoveryKey(), on);
    if (changed)
        Q_EMIT announcesRecoveryChanged();
}

void ServerStore::add(const Server& server)
{
    m_servers.append(server);
    writeServers();
    Q_EMIT serversChanged();
}

void ServerStore::update(const Server& server)
{
    const auto found = std::ranges::find(m_servers, server.id, &Server::id);
    if (found == m_servers.end())
        return;
    *found = server;
    writeServers();
    Q_EMIT serversChanged();
}

void ServerStore::remove(const QUuid& id)
{
    m_servers.removeIf([&id](const Server& server) { return server.id == id; });
    writeServers();
    Q_EMIT serversChanged();
}

void ServerStore::writeServers()
{
    preserveBeforeWriting(serversKey());
    m_defaults.setData(serversKey(), ServerJson::encode(m_servers));
}

void ServerStore::writeDouble(const QString& key, double value)
{
    preserveBeforeWriting(key);
    m_defaults.setDouble(key, value);
}

void ServerStore::preserveBeforeWriting(const QString& key)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, logCategory);
}

} // namespace ModuleServerMonitor
