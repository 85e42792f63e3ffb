/*
 * Derives an id, a reachable host and a URL from one process's listening port, computing them anew
 * on each call. The address checks decide the host, localEndpoint() adds the port to it, and
 * localURL() parses the result.
 */
#include <ModulePortManager/Models/ListeningPort.h>

#include <algorithm>

namespace ModulePortManager {

QString ListeningPort::id() const { return QStringLiteral("%1:%2").arg(pid).arg(port); }

// Compares exact text, so other addresses of the 127 block do not count as loopback.
bool ListeningPort::isLoopbackAddress(const QString& address)
{
    return address == QLatin1String("127.0.0.1") || address == QLatin1String("::1")
           || address == QLatin1String("localhost");
}

bool ListeningPort::isWildcardAddress(const QString& address)
{
    return address == QLatin1String("*") || address == QLatin1String("0.0.0.0") || address == QLatin1String("::");
}

bool ListeningPort::isLocalOnly() const
{
    // all_of is true for an empty list, hence the separate check.
    return !addresses.isEmpty() && std::ranges::all_of(addresses, &ListeningPort::isLoopbackAddress);
}

QString ListeningPort::localHost() const
{
    const bool reachesLocally = std::ranges::any_of(
        addresses, [](const QString& address) { return isLoopbackAddress(address) || isWildcardAddress(address); });
    if (addresses.isEmpty() || reachesLocally)
        return QStringLiteral("localhost");
    // Brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString& first = addresses.first();
    return first.contains(QLatin1Char(':')) ? QLatin1Char('[') + first + QLatin1Char(']') : first;
}

QString ListeningPort::localEndpoint() const { return localHost() + QLatin1Char(':') + QString::number(port); }

std::optional<QUrl> ListeningPort::localURL() const
{
    const QUrl url(QStringLiteral("http://") + localEndpoint(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

size_t qHash(const ListeningPort& port, size_t seed) noexcept
{
    // Covers the fields that the defaulted equality compares; a field hashed but not compared
    // would give equal ports different hashes.
    return qHashMulti(seed, port.port, port.addresses, port.pid, port.command, port.uid, port.owner);
}

} // namespace ModulePortManager
