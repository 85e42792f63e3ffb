/*
 * Offers typed calls to the desktop portal, built on DBusProxy. Settings reads values and hears
 * their changes. An inhibition takes two classes: Inhibit::inhibit answers an object path, and a
 * Request made with that path ends the inhibition through close().
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>
#include <QVariantMap>

// The desktop portal on the session bus: its settings and its inhibitor.
namespace HubCore::DesktopPortal {

inline constexpr QLatin1StringView service{"org.freedesktop.portal.Desktop"};
inline constexpr QLatin1StringView path{"/org/freedesktop/portal/desktop"};
inline constexpr QLatin1StringView settingsInterface{"org.freedesktop.portal.Settings"};
inline constexpr QLatin1StringView inhibitInterface{"org.freedesktop.portal.Inhibit"};
inline constexpr QLatin1StringView requestInterface{"org.freedesktop.portal.Request"};
// A settings namespace rather than an interface: it goes in as the `group` of Settings::read.
inline constexpr QLatin1StringView appearanceNamespace{"org.freedesktop.appearance"};

// The inhibitor's flags.
inline constexpr uint inhibitSuspend = 4;
// The flags are single bits and can be joined: inhibitSuspend | inhibitIdle is 4 | 8 = 12.
inline constexpr uint inhibitIdle = 8;

class Settings : public DBusProxy {
public:
    explicit Settings(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(DesktopPortal::service), QString(DesktopPortal::path),
                    QString(settingsInterface))
    {
    }
    // Answers a variant.
    QDBusPendingCall read(const QString& group, const QString& key) const
    {
        return asyncCall(QStringLiteral("Read"), {group, key});
    }
    // SettingChanged(s group, s key, v value).
    bool connectSettingChanged(QObject* receiver, const char* slot) const
    {
        // The signal is not narrowed to a group or key, so the slot has to compare both itself.
        return connectSignal(QStringLiteral("SettingChanged"), receiver, slot);
    }
};

class Inhibit : public DBusProxy {
public:
    // The service name can be replaced, while path and interface stay the portal's own.
    explicit Inhibit(QDBusConnection bus, QString serviceName = QString(DesktopPortal::service))
        : DBusProxy(std::move(bus), std::move(serviceName), QString(DesktopPortal::path), QString(inhibitInterface))
    {
    }
    // Answers the request object whose Close gives the inhibition back.
    QDBusPendingCall inhibit(const QString& window, uint flags, const QVariantMap& options,
                             const DBusCallOptions& callOptions = {}) const
    {
        return asyncCall(QStringLiteral("Inhibit"), {window, flags, options}, callOptions);
    }
};

class Request : public DBusProxy {
public:
    // `requestPath` is the object path from the answer to inhibit(), and `serviceName` should be
    // the one that call went to.
    Request(QDBusConnection bus, QString serviceName, QString requestPath)
        : DBusProxy(std::move(bus), std::move(serviceName), std::move(requestPath), QString(requestInterface))
    {
    }
    // True means the message was queued, not that the portal has closed the request.
    bool close() const { return send(QStringLiteral("Close")); }
};

} // namespace HubCore::DesktopPortal
