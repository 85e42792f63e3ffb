#pragma once

#include <HubCore/Platform/DBus/MessageBus.h>

#include <QLatin1StringView>

// NetworkManager on the system bus: its state and the active connections' types.
namespace HubCore::NetworkManager {

inline constexpr QLatin1StringView service{"org.freedesktop.NetworkManager"};
inline constexpr QLatin1StringView managerPath{"/org/freedesktop/NetworkManager"};
inline constexpr QLatin1StringView managerInterface{"org.freedesktop.NetworkManager"};
inline constexpr QLatin1StringView activeConnectionInterface{"org.freedesktop.NetworkManager.Connection.Active"};

// The properties of one of its objects (the manager when no path is given).
class Properties : public MessageBus::Properties {
public:
    explicit Properties(QDBusConnection bus, QString objectPath = QString(managerPath))
        : MessageBus::Properties(std::move(bus), QString(NetworkManager::service), std::move(objectPath))
    {
    }
};

} // namespace HubCore::NetworkManager
