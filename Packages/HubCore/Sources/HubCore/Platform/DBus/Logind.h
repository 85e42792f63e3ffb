#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>

// systemd-logind on the system bus: sleep, inhibitor locks and the user's session.
namespace HubCore::Logind {

inline constexpr QLatin1StringView service{"org.freedesktop.login1"};
inline constexpr QLatin1StringView managerPath{"/org/freedesktop/login1"};
inline constexpr QLatin1StringView managerInterface{"org.freedesktop.login1.Manager"};
inline constexpr QLatin1StringView sessionInterface{"org.freedesktop.login1.Session"};

class Manager : public DBusProxy {
public:
    explicit Manager(QDBusConnection bus, QString serviceName = QString(Logind::service))
        : DBusProxy(std::move(bus), std::move(serviceName), QString(managerPath), QString(managerInterface))
    {
    }
    // Answers the session's object path; "auto" is the caller's own session, or else the user's graphical one.
    QDBusPendingCall getSession(const QString& id) const { return asyncCall(QStringLiteral("GetSession"), {id}); }
    // Answers a descriptor that holds the lock until it is closed.
    QDBusPendingCall inhibit(const QString& what, const QString& who, const QString& why, const QString& mode,
                             const DBusCallOptions& options = {}) const
    {
        return asyncCall(QStringLiteral("Inhibit"), {what, who, why, mode}, options);
    }
    // PrepareForSleep(b starting).
    bool connectPrepareForSleep(QObject* receiver, const char* slot) const
    {
        return connectSignal(QStringLiteral("PrepareForSleep"), receiver, slot);
    }
};

class Session : public DBusProxy {
public:
    Session(QDBusConnection bus, QString sessionPath)
        : DBusProxy(std::move(bus), QString(Logind::service), std::move(sessionPath), QString(sessionInterface))
    {
    }
    // Lock() and Unlock(), without arguments.
    bool connectLock(QObject* receiver, const char* slot) const
    {
        return connectSignal(QStringLiteral("Lock"), receiver, slot);
    }
    bool connectUnlock(QObject* receiver, const char* slot) const
    {
        return connectSignal(QStringLiteral("Unlock"), receiver, slot);
    }
};

} // namespace HubCore::Logind
