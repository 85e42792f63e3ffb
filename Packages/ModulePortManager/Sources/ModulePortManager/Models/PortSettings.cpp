#include <ModulePortManager/Models/PortSettings.h>

#include <ModulePortManager/Scanning/LsofParser.h>

#include <algorithm>
#include <limits>

namespace ModulePortManager {

namespace {

const QString logCategory = QStringLiteral("portManager");

std::optional<QList<std::int64_t>> decodePorts(const QStringList& texts)
{
    QList<std::int64_t> ports;
    ports.reserve(texts.size());
    for (const QString& text : texts) {
        const auto number = LsofParser::parseDecimal(text, std::numeric_limits<std::int64_t>::min(),
                                                     std::numeric_limits<std::int64_t>::max(), true);
        if (!number)
            return std::nullopt;
        ports.append(*number);
    }
    return ports;
}

} // namespace

QList<std::int64_t> PortSettings::defaultFavoritePorts() { return {3000, 3001, 4200, 5000, 5173, 8000, 8080, 8888}; }

PortSettings::PortSettings(HubCore::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    const auto stored = m_defaults.stringListValue(favoritePortsKey);
    const auto ports = stored ? decodePorts(*stored) : std::nullopt;
    m_favoritePorts = ports.value_or(defaultFavoritePorts());
    if (!ports)
        noteUnreadable(favoritePortsKey);

    const auto favorites = m_defaults.boolValue(notifiesFavoritePortsKey);
    m_notifiesFavoritePorts = favorites.value_or(true);
    if (!favorites)
        noteUnreadable(notifiesFavoritePortsKey);

    const auto others = m_defaults.boolValue(notifiesOtherPortsKey);
    m_notifiesOtherPorts = others.value_or(false);
    if (!others)
        noteUnreadable(notifiesOtherPortsKey);
}

void PortSettings::noteUnreadable(const QString& key)
{
    if (m_defaults.contains(key))
        m_unreadableKeys.insert(key);
}

void PortSettings::beforeWriting(const QString& key)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, logCategory);
}

void PortSettings::setFavoritePorts(const QList<std::int64_t>& ports)
{
    const bool differs = ports != m_favoritePorts;
    m_favoritePorts = ports;
    QStringList texts;
    texts.reserve(ports.size());
    for (const std::int64_t port : ports)
        texts << QString::number(port);
    beforeWriting(favoritePortsKey);
    m_defaults.setStringList(favoritePortsKey, texts);
    if (differs)
        Q_EMIT changed();
}

void PortSettings::setNotifiesFavoritePorts(bool on)
{
    const bool differs = on != m_notifiesFavoritePorts;
    m_notifiesFavoritePorts = on;
    beforeWriting(notifiesFavoritePortsKey);
    m_defaults.setBool(notifiesFavoritePortsKey, on);
    if (differs)
        Q_EMIT changed();
}

void PortSettings::setNotifiesOtherPorts(bool on)
{
    const bool differs = on != m_notifiesOtherPorts;
    m_notifiesOtherPorts = on;
    beforeWriting(notifiesOtherPortsKey);
    m_defaults.setBool(notifiesOtherPortsKey, on);
    if (differs)
        Q_EMIT changed();
}

bool PortSettings::shouldNotify(std::int64_t port) const
{
    return m_favoritePorts.contains(port) ? m_notifiesFavoritePorts : m_notifiesOtherPorts;
}

bool PortSettings::addFavorite(std::int64_t port)
{
    if (port < 1 || port > 65535 || m_favoritePorts.contains(port))
        return false;
    QList<std::int64_t> ports = m_favoritePorts;
    ports.append(port);
    std::ranges::sort(ports);
    setFavoritePorts(ports);
    return true;
}

void PortSettings::removeFavorite(std::int64_t port)
{
    QList<std::int64_t> ports = m_favoritePorts;
    ports.removeAll(port);
    setFavoritePorts(ports);
}

} // namespace ModulePortManager
