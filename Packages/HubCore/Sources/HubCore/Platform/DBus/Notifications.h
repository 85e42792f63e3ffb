/*
 * Sends desktop notifications and asks what the server supports, both as asynchronous calls to one
 * fixed address. The id answered by notify() can be passed back as `replacesID` to update that
 * notification.
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification server on the session bus.
namespace HubCore::Notifications {

inline constexpr QLatin1StringView service{"org.freedesktop.Notifications"};
inline constexpr QLatin1StringView path{"/org/freedesktop/Notifications"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.Notifications"};

class Server : public DBusProxy {
public:
    explicit Server(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(Notifications::service), QString(Notifications::path),
                    QString(Notifications::interfaceName))
    {
    }
    // Answers a list of capability names.
    QDBusPendingCall getCapabilities(const DBusCallOptions& options = {}) const
    {
        return asyncCall(QStringLiteral("GetCapabilities"), {}, options);
    }
    // Answers the notification's id, `replacesID` when not 0.
    QDBusPendingCall notify(const QString& application, quint32 replacesID, const QString& icon, const QString& summary,
                            const QString& body, const QStringList& actions, const QVariantMap& hints,
                            qint32 expireTimeout, const DBusCallOptions& options = {}) const
    {
        // The order and C++ types of this list form the D-Bus signature susssasa{sv}i. The
        // fixed-width integers matter: quint32 is sent as u and qint32 as i, and a server may
        // refuse a call whose signature differs.
        return asyncCall(QStringLiteral("Notify"),
                         {application, replacesID, icon, summary, body, actions, hints, expireTimeout}, options);
    }
};

} // namespace HubCore::Notifications
