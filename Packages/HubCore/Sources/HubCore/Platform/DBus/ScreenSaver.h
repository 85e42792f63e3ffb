/*
 * Holds off the desktop's screen saver and reports when it turns on or off. The cookie answered by
 * inhibit() has to be kept, as unInhibit() needs it to end that inhibition.
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>

// The desktop's screen saver on the session bus.
namespace HubCore::ScreenSaver {

inline constexpr QLatin1StringView service{"org.freedesktop.ScreenSaver"};
inline constexpr QLatin1StringView path{"/org/freedesktop/ScreenSaver"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.ScreenSaver"};

class Proxy : public DBusProxy {
public:
    // A caller may name another service that offers the same path and interface.
    explicit Proxy(QDBusConnection bus, QString serviceName = QString(ScreenSaver::service))
        : DBusProxy(std::move(bus), std::move(serviceName), QString(ScreenSaver::path),
                    QString(ScreenSaver::interfaceName))
    {
    }
    // Answers the cookie that UnInhibit takes back.
    QDBusPendingCall inhibit(const QString& application, const QString& reason,
                             const DBusCallOptions& options = {}) const
    {
        return asyncCall(QStringLiteral("Inhibit"), {application, reason}, options);
    }
    // Does not wait for an answer: true means the message was queued. The cookie has to stay a
    // uint to be sent as u.
    bool unInhibit(uint cookie) const { return send(QStringLiteral("UnInhibit"), {cookie}); }
    // ActiveChanged(b active).
    bool connectActiveChanged(QObject* receiver, const char* slot) const
    {
        return connectSignal(QStringLiteral("ActiveChanged"), receiver, slot);
    }
};

} // namespace HubCore::ScreenSaver
