/*
 * Asks the phone-link daemon for its device ids with a call that holds the calling thread until it
 * is answered.
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>

// The phone-link daemon on the session bus.
namespace HubCore::KdeConnect {

inline constexpr QLatin1StringView service{"org.kde.kdeconnect"};
inline constexpr QLatin1StringView daemonPath{"/modules/kdeconnect"};
inline constexpr QLatin1StringView daemonInterface{"org.kde.kdeconnect.daemon"};

class Daemon : public DBusProxy {
public:
    explicit Daemon(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(KdeConnect::service), QString(daemonPath), QString(daemonInterface))
    {
    }
    // Answers the devices' ids (as).
    QDBusMessage devicesBlocking(bool onlyReachable, bool onlyPaired, const DBusCallOptions& options = {}) const
    {
        // A failure comes back as an error message, so the caller has to check the message type
        // before reading the ids.
        return blockingCall(QStringLiteral("devices"), {onlyReachable, onlyPaired}, options);
    }
};

} // namespace HubCore::KdeConnect
