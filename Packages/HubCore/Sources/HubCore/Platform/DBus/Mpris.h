#pragma once

#include <HubCore/Platform/DBus/MessageBus.h>

#include <QLatin1StringView>

// MPRIS 2 media players on the session bus, each under a name of its own after the prefix.
namespace HubCore::Mpris {

inline constexpr QLatin1StringView namePrefix{"org.mpris.MediaPlayer2."};
inline constexpr QLatin1StringView objectPath{"/org/mpris/MediaPlayer2"};
inline constexpr QLatin1StringView rootInterface{"org.mpris.MediaPlayer2"};
inline constexpr QLatin1StringView playerInterface{"org.mpris.MediaPlayer2.Player"};

// The player interface of the player that owns `busName` (a well-known or a unique name).
class Player : public DBusProxy {
public:
    Player(QDBusConnection bus, QString busName)
        : DBusProxy(std::move(bus), std::move(busName), QString(objectPath), QString(playerInterface))
    {
    }
    // PlayPause, Next, Previous and the other calls without arguments.
    QDBusPendingCall command(const QString& method, const DBusCallOptions& options = {}) const
    {
        return asyncCall(method, {}, options);
    }
    // Seeked(x position).
    bool connectSeeked(QObject* receiver, const char* slot) const
    {
        return connectSignal(QStringLiteral("Seeked"), receiver, slot);
    }
    bool disconnectSeeked(QObject* receiver, const char* slot) const
    {
        return disconnectSignal(QStringLiteral("Seeked"), receiver, slot);
    }
};

// The properties of the player object.
class Properties : public MessageBus::Properties {
public:
    Properties(QDBusConnection bus, QString busName)
        : MessageBus::Properties(std::move(bus), std::move(busName), QString(objectPath))
    {
    }
};

} // namespace HubCore::Mpris
