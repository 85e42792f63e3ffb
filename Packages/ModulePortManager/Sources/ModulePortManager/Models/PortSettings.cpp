/*
 * Keeps the favourite ports and the two announcement switches in memory and mirrors every
 * assignment to the store. The constructor loads all three once; afterwards reads come from the
 * members alone. addFavorite() and removeFavorite() edit a copy and hand it to setFavoritePorts(),
 * which writes the list and decides whether changed() is due.
 */
#include <ModulePortManager/Models/PortSettings.h>

#include <ModulePortManager/Scanning/LsofParser.h>

#include <algorithm>
#include <limits>

namespace ModulePortManager {

namespace {

const QString logCategory = QStringLiteral("portManager");

// All or nothing: one text that does not parse discards the list, so "3000" followed by "x" gives
// no ports rather than just 3000.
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

PortSettings::PortSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_favoritePortsSetting(defaults, favoritePortsKey, logCategory)
    , m_notifiesFavoritePortsSetting(defaults, notifiesFavoritePortsKey, logCategory, true)
    , m_notifiesOtherPortsSetting(defaults, notifiesOtherPortsKey, logCategory, false)
{
    const auto stored = m_favoritePortsSetting.stored();
    const auto ports = stored ? decodePorts(*stored) : std::nullopt;
    // The defaults stand in for a missing list and for one that failed to decode; a list decoded
    // as empty stays empty.
    m_favoritePorts = ports.value_or(defaultFavoritePorts());
    if (!ports)
        m_favoritePortsSetting.markUnreadable();

    m_notifiesFavoritePorts = m_notifiesFavoritePortsSetting.read();
    m_notifiesOtherPorts = m_notifiesOtherPortsSetting.read();
}

void PortSettings::setFavoritePorts(const QList<std::int64_t>& ports)
{
    // Compared before the assignment below, after which the two would always be equal.
    const bool differs = ports != m_favoritePorts;
    m_favoritePorts = ports;
    QStringList texts;
    texts.reserve(ports.size());
    for (const std::int64_t port : ports)
        texts << QString::number(port);
    m_favoritePortsSetting.write(texts);
    if (differs)
        Q_EMIT changed();
}

void PortSettings::setNotifiesFavoritePorts(bool on)
{
    if (m_notifiesFavoritePortsSetting.assign(m_notifiesFavoritePorts, on))
        Q_EMIT changed();
}

void PortSettings::setNotifiesOtherPorts(bool on)
{
    if (m_notifiesOtherPortsSetting.assign(m_notifiesOtherPorts, on))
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
    // Adding 4000 to the defaults gives 3000, 3001, 4000, 4200 and so on; the whole list is
    // sorted, not just the new port placed.
    std::ranges::sort(ports);
    setFavoritePorts(ports);
    return true;
}

void PortSettings::removeFavorite(std::int64_t port)
{
    // Edited as a copy: changing m_favoritePorts in place would leave setFavoritePorts() no
    // difference to see, and changed() would not be emitted.
    QList<std::int64_t> ports = m_favoritePorts;
    ports.removeAll(port);
    setFavoritePorts(ports);
}

} // namespace ModulePortManager
