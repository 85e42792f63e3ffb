/*
 * Keeps the monitor's settings in memory and mirrors them to the user defaults. The constructor
 * reads the keys once and emits nothing, so observers must fetch the starting values themselves.
 * After that a setter updates the member, writes, and emits last, so a slot that reads the store
 * sees the new value. The server list is stored as one value and is written whole even when a
 * single server changes.
 */
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <ModuleServerMonitor/Models/ServerJson.h>

#include <HubCore/Logging/HubLog.h>

#include <algorithm>

namespace ModuleServerMonitor {

namespace {

const QString logCategory = QStringLiteral("serverMonitor");

// Readable numbers of the wrong size are plain settings; only another type is kept aside.
double readPositive(HubCore::Setting<double>& setting)
{
    // Zero, negative numbers and NaN, which fails the comparison, give the default: a stored
    // interval of -5 becomes 60, while 0.5 is kept.
    const double value = setting.read();
    return value > 0 ? value : setting.defaultValue();
}

} // namespace

QString ServerStore::serversKey() { return QStringLiteral("serverMonitor.servers"); }
QString ServerStore::checkIntervalKey() { return QStringLiteral("serverMonitor.checkInterval"); }
QString ServerStore::diskThresholdKey() { return QStringLiteral("serverMonitor.diskThreshold"); }
QString ServerStore::memoryThresholdKey() { return QStringLiteral("serverMonitor.memoryThreshold"); }
QString ServerStore::announcesRecoveryKey() { return QStringLiteral("serverMonitor.announcesRecovery"); }

ServerStore::ServerStore(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_serversSetting(defaults, serversKey(), logCategory)
    , m_checkIntervalSetting(defaults, checkIntervalKey(), logCategory, defaultCheckInterval)
    , m_diskThresholdSetting(defaults, diskThresholdKey(), logCategory, Thresholds().disk)
    , m_memoryThresholdSetting(defaults, memoryThresholdKey(), logCategory, Thresholds().memory)
    , m_announcesRecoverySetting(defaults, announcesRecoveryKey(), logCategory, true)
{
    readServers();
    m_checkInterval = readPositive(m_checkIntervalSetting);
    m_thresholds.disk = readPositive(m_diskThresholdSetting);
    m_thresholds.memory = readPositive(m_memoryThresholdSetting);
    m_announcesRecovery = m_announcesRecoverySetting.read();
}

void ServerStore::readServers()
{
    // A key that was never written is the normal first start, so it returns before anything is
    // logged.
    if (!m_defaults.contains(serversKey()))
        return;
    const auto data = m_serversSetting.stored();
    if (!data) {
        qCInfo(HubCore::HubLog::logger(logCategory)) << "The stored server list is not data; starting with none";
        return;
    }
    auto decoded = ServerJson::decode(*data);
    if (!decoded) {
        qCInfo(HubCore::HubLog::logger(logCategory)).nospace()
            << "The stored server list cannot be read (" << ServerJson::name(decoded.error())
            << "); starting with none";
        // The value had the right type, so the setting cannot tell by itself that the content is
        // unusable. Without this mark the next write would replace the old list with no copy kept.
        m_serversSetting.markUnreadable();
        return;
    }
    m_servers = std::move(*decoded);
}

void ServerStore::setServers(const QList<Server>& servers)
{
    // Compared before the assignment, since afterwards the two lists would be equal and no change
    // could be seen.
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
    m_checkIntervalSetting.write(seconds);
    if (changed)
        Q_EMIT checkIntervalChanged();
}

void ServerStore::setThresholds(const Thresholds& thresholds)
{
    // The whole struct is compared and cached but two fields are written, so limits other than
    // disk and memory last only as long as this store.
    const bool changed = m_thresholds != thresholds;
    m_thresholds = thresholds;
    m_diskThresholdSetting.write(thresholds.disk);
    m_memoryThresholdSetting.write(thresholds.memory);
    if (changed)
        Q_EMIT thresholdsChanged();
}

void ServerStore::setAnnouncesRecovery(bool on)
{
    if (m_announcesRecoverySetting.assign(m_announcesRecovery, on))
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
    // With ids A, B, A, updating A replaces the first entry and leaves the third, while removing A
    // leaves just B. Unlike in setServers, a match is announced even if the server is unchanged.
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

void ServerStore::writeServers() { m_serversSetting.write(ServerJson::encode(m_servers)); }

} // namespace ModuleServerMonitor
