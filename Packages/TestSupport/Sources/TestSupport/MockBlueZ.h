#pragma once

#include <HubCore/Platform/DBus/BlueZ.h>

#include <QString>

#include <optional>

namespace TestSupport {

class PrivateBus;

// dbusmock's BlueZ on a private bus with one adapter, hci0, and the paired headset the device
// tests meet: "Phones" at 11:22:33:44:55:66, of the headphones class.
class MockBlueZ {
public:
    static inline const QString service = QString(HubCore::BlueZ::service);
    static inline const QString headsetAddress = QStringLiteral("11:22:33:44:55:66");
    static inline const QString headsetPath = QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66");

    explicit MockBlueZ(PrivateBus& bus) : m_bus(bus) {}

    // The template with its adapter.
    bool start();
    // The headset, paired and not connected, with `modalias` when given and a battery at
    // `battery` percent when given.
    bool addHeadset(std::optional<uchar> battery, const QString& modalias = {});
    bool setConnected(bool connected);
    // Sets the headset's battery, adding it when it has none.
    bool setBattery(uchar percent);

private:
    bool setDeviceProperty(const QString& name, const QVariant& value);

    PrivateBus& m_bus;
};

} // namespace TestSupport
