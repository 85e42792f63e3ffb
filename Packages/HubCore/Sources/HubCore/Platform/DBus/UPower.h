#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>

// UPower on the system bus: the machine's power and its devices' batteries.
namespace HubCore::UPower {

inline constexpr QLatin1StringView service{"org.freedesktop.UPower"};
inline constexpr QLatin1StringView path{"/org/freedesktop/UPower"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.UPower"};
inline constexpr QLatin1StringView displayDevicePath{"/org/freedesktop/UPower/devices/DisplayDevice"};
inline constexpr QLatin1StringView deviceInterface{"org.freedesktop.UPower.Device"};

class Daemon : public DBusProxy {
public:
    explicit Daemon(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(UPower::service), QString(UPower::path), QString(UPower::interfaceName))
    {
    }
    // Answers the devices' object paths (ao).
    QDBusMessage enumerateDevicesBlocking(const DBusCallOptions& options = {}) const
    {
        return blockingCall(QStringLiteral("EnumerateDevices"), {}, options);
    }
};

} // namespace HubCore::UPower
