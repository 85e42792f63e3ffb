/*
 * Asks the desktop's file manager to show given items, through an asynchronous call on a fixed
 * service, path and interface.
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>
#include <QStringList>

// The desktop's file manager on the session bus.
namespace HubCore::FileManager {

inline constexpr QLatin1StringView service{"org.freedesktop.FileManager1"};
inline constexpr QLatin1StringView path{"/org/freedesktop/FileManager1"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.FileManager1"};

class Proxy : public DBusProxy {
public:
    explicit Proxy(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(FileManager::service), QString(FileManager::path),
                    QString(FileManager::interfaceName))
    {
    }
    QDBusPendingCall showItems(const QStringList& uris, const QString& startupID) const
    {
        // The whole list travels as one array argument, followed by the startup id as a string;
        // the items are URIs, not plain file paths.
        return asyncCall(QStringLiteral("ShowItems"), {uris, startupID});
    }
};

} // namespace HubCore::FileManager
