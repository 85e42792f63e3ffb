/*
 * Wraps the bus daemon and the standard Properties and ObjectManager interfaces as typed calls
 * over DBusProxy. Daemon has a fixed address, while the other two take a service and path, so
 * service-specific classes can derive from them or hold them. Calls return a pending call, apart
 * from the ones named Blocking, which return the reply message itself. The error names let callers
 * tell one failed reply from another.
 */
#pragma once

#include <HubCore/Platform/DBus/DBusProxy.h>

#include <QLatin1StringView>

// The message bus itself and the standard interfaces every object may offer.
namespace HubCore::MessageBus {

inline constexpr QLatin1StringView service{"org.freedesktop.DBus"};
inline constexpr QLatin1StringView path{"/org/freedesktop/DBus"};
inline constexpr QLatin1StringView interfaceName{"org.freedesktop.DBus"};
inline constexpr QLatin1StringView propertiesInterface{"org.freedesktop.DBus.Properties"};
inline constexpr QLatin1StringView objectManagerInterface{"org.freedesktop.DBus.ObjectManager"};
inline constexpr QLatin1StringView introspectableInterface{"org.freedesktop.DBus.Introspectable"};

// Names as they stand in an error reply, to be compared with its error name.
inline constexpr QLatin1StringView serviceUnknownError{"org.freedesktop.DBus.Error.ServiceUnknown"};
// The error getNameOwner answers with for a name nobody owns; nameHasOwner answers false instead.
inline constexpr QLatin1StringView nameHasNoOwnerError{"org.freedesktop.DBus.Error.NameHasNoOwner"};
inline constexpr QLatin1StringView unknownMethodError{"org.freedesktop.DBus.Error.UnknownMethod"};
inline constexpr QLatin1StringView unknownObjectError{"org.freedesktop.DBus.Error.UnknownObject"};
inline constexpr QLatin1StringView unknownInterfaceError{"org.freedesktop.DBus.Error.UnknownInterface"};
inline constexpr QLatin1StringView invalidArgsError{"org.freedesktop.DBus.Error.InvalidArgs"};
inline constexpr QLatin1StringView noReplyError{"org.freedesktop.DBus.Error.NoReply"};
inline constexpr QLatin1StringView timeoutError{"org.freedesktop.DBus.Error.Timeout"};

// The bus daemon: who owns a name, and which names it can start.
class Daemon : public DBusProxy {
public:
    explicit Daemon(QDBusConnection bus)
        : DBusProxy(std::move(bus), QString(MessageBus::service), QString(MessageBus::path),
                    QString(MessageBus::interfaceName))
    {
    }
    // Answers a boolean.
    QDBusPendingCall nameHasOwner(const QString& name, const DBusCallOptions& options = {}) const
    {
        // The name asked about is an argument; the call itself goes to the bus daemon, so asking
        // does not start the named service.
        return asyncCall(QStringLiteral("NameHasOwner"), {name}, options);
    }
    // Answers the owner's unique name, or an error when there is none.
    QDBusPendingCall getNameOwner(const QString& name, const DBusCallOptions& options = {}) const
    {
        return asyncCall(QStringLiteral("GetNameOwner"), {name}, options);
    }
    // Answers a list of names.
    QDBusPendingCall listActivatableNames() const { return asyncCall(QStringLiteral("ListActivatableNames")); }
};

// org.freedesktop.DBus.Properties of one object.
class Properties : public DBusProxy {
public:
    // An empty `objectPath` makes connectChanged hear any object of the service, as BlueZ::Signals
    // does; get and getAll need a real path.
    Properties(QDBusConnection bus, QString serviceName, QString objectPath)
        : DBusProxy(std::move(bus), std::move(serviceName), std::move(objectPath), QString(propertiesInterface))
    {
    }
    // Answers a variant.
    QDBusPendingCall get(const QString& owningInterface, const QString& property,
                         const DBusCallOptions& options = {}) const
    {
        // `owningInterface` is the interface that declares the property. It is sent as an
        // argument, since the call itself is addressed to the Properties interface.
        return asyncCall(QStringLiteral("Get"), {owningInterface, property}, options);
    }
    // Answers an a{sv}.
    QDBusPendingCall getAll(const QString& owningInterface, const DBusCallOptions& options = {}) const
    {
        return asyncCall(QStringLiteral("GetAll"), {owningInterface}, options);
    }
    // Holds the calling thread; the a{sv} or the error is in the returned message.
    QDBusMessage getAllBlocking(const QString& owningInterface, const DBusCallOptions& options = {}) const
    {
        return blockingCall(QStringLiteral("GetAll"), {owningInterface}, options);
    }
    // PropertiesChanged(s interface, a{sv} changed, as invalidated).
    bool connectChanged(QObject* receiver, const char* slot) const
    {
        // Changes of all the object's interfaces arrive here, so the slot has to check the first
        // argument, as DBusPropertyWatch::onPropertiesChanged does.
        return connectSignal(QStringLiteral("PropertiesChanged"), receiver, slot);
    }
    // Takes the same receiver and slot that connectChanged was given.
    bool disconnectChanged(QObject* receiver, const char* slot) const
    {
        return disconnectSignal(QStringLiteral("PropertiesChanged"), receiver, slot);
    }
};

// org.freedesktop.DBus.ObjectManager of a service's root object.
class ObjectManager : public DBusProxy {
public:
    // "/" suits services that keep their object manager at the root; others have to pass its path.
    ObjectManager(QDBusConnection bus, QString serviceName, QString rootPath = QStringLiteral("/"))
        : DBusProxy(std::move(bus), std::move(serviceName), std::move(rootPath), QString(objectManagerInterface))
    {
    }
    // Answers an a{oa{sa{sv}}}.
    QDBusPendingCall getManagedObjects() const { return asyncCall(QStringLiteral("GetManagedObjects")); }
    QDBusMessage getManagedObjectsBlocking(const DBusCallOptions& options = {}) const
    {
        // The empty list stands for no arguments and lets `options` reach the third parameter.
        return blockingCall(QStringLiteral("GetManagedObjects"), {}, options);
    }
};

} // namespace HubCore::MessageBus
