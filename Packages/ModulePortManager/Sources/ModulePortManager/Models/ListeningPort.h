#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace ModulePortManager {

// One listening TCP port of one process, with every local address the process listens on it.
struct ListeningPort {
    // 1…65535.
    std::int64_t port = 0;
    // Each once, sorted by text; IPv6 without brackets.
    QStringList addresses;
    std::int32_t pid = 0;
    // As lsof prints it; empty when it printed none.
    QString command;
    // 0 when lsof printed none or an unreadable one.
    std::uint32_t uid = 0;
    // For a socket whose process could not be read (pid 0): the owner's account name, or the uid
    // in digits when it has none. Empty otherwise.
    QString owner = {};

    // "4242:3000".
    QString id() const;
    // Every address is a loopback one; false for no address.
    bool isLocalOnly() const;
    // The host to reach the port from this computer: "localhost" for loopback and wildcard
    // listeners, else the first address (an IPv6 one in brackets).
    QString localHost() const;
    QString localEndpoint() const;
    std::optional<QUrl> localURL() const;

    static bool isLoopbackAddress(const QString& address);
    static bool isWildcardAddress(const QString& address);

    friend bool operator==(const ListeningPort&, const ListeningPort&) = default;
};

size_t qHash(const ListeningPort& port, size_t seed = 0) noexcept;

} // namespace ModulePortManager
