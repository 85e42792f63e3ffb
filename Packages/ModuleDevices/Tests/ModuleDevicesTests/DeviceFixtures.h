/*
 * Builds the devices, battery levels and name lists that the tests compare, and swaps the
 * process-wide default locale for the life of a scope. The device builder leaves vendorID as
 * BluetoothDevice sets it, so a test that needs one assigns it afterwards.
 */
#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QLocale>

namespace ModuleDevices::Fixtures {

inline BluetoothDevice device(const QString& id, const QString& name, DeviceKind kind = DeviceKind::headphones,
                              BatteryLevels battery = {}, bool isConnected = true)
{
    BluetoothDevice result;
    result.id = id;
    result.name = name;
    result.kind = kind;
    result.isConnected = isConnected;
    result.battery = battery;
    return result;
}

inline BatteryLevels mainLevel(int level)
{
    BatteryLevels levels;
    levels.main = level;
    return levels;
}

inline QStringList names(const std::vector<BluetoothDevice>& devices)
{
    QStringList result;
    for (const BluetoothDevice& d : devices)
        result << d.name;
    return result;
}

// Sets the default locale for one test and puts the old one back.
class LocaleScope {
public:
    // The old default is copied before setDefault replaces it, because a default-constructed
    // QLocale is the current default.
    explicit LocaleScope(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

} // namespace ModuleDevices::Fixtures
