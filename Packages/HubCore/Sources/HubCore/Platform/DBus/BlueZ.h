#pragma once

#include <HubCore/Platform/DBus/MessageBus.h>

#include <QLatin1StringView>

// BlueZ on the system bus: its objects come from the object manager at its root.
namespace HubCore::BlueZ {

inline constexpr QLatin1StringView service{"org.bluez"};
inline constexpr QLatin1StringView rootPath{"/"};
inline constexpr QLatin1StringView deviceInterface{"org.bluez.Device1"};
inline constexpr QLatin1StringView batteryInterface{"org.bluez.Battery1"};

class Objects : public MessageBus::ObjectManager {
public:
    explicit Objects(QDBusConnection bus)
        : MessageBus::ObjectManager(std::move(bus), QString(BlueZ::service), QString(rootPath))
    {
    }
};

// The signals of every BlueZ object, by slot: the object manager's InterfacesAdded(o, a{sa{sv}})
// and InterfacesRemoved(o, as), and PropertiesChanged(s, a{sv}, as) of any object.
struct SignalSlots {
    const char* interfacesAdded = nullptr;
    const char* interfacesRemoved = nullptr;
    const char* propertiesChanged = nullptr;
};

class Signals {
public:
    explicit Signals(QDBusConnection bus)
        : m_objects(bus, QString(BlueZ::service), QString(), QString(MessageBus::objectManagerInterface))
        , m_properties(std::move(bus), QString(BlueZ::service), QString())
    {
    }
    void connectAll(QObject* receiver, const SignalSlots& handlers) const
    {
        m_objects.connectSignal(QStringLiteral("InterfacesAdded"), receiver, handlers.interfacesAdded);
        m_objects.connectSignal(QStringLiteral("InterfacesRemoved"), receiver, handlers.interfacesRemoved);
        m_properties.connectChanged(receiver, handlers.propertiesChanged);
    }
    void disconnectAll(QObject* receiver, const SignalSlots& handlers) const
    {
        m_objects.disconnectSignal(QStringLiteral("InterfacesAdded"), receiver, handlers.interfacesAdded);
        m_objects.disconnectSignal(QStringLiteral("InterfacesRemoved"), receiver, handlers.interfacesRemoved);
        m_properties.disconnectChanged(receiver, handlers.propertiesChanged);
    }

private:
    DBusProxy m_objects;
    MessageBus::Properties m_properties;
};

} // namespace HubCore::BlueZ
