/*
 * Compares each device list with the connected devices kept from the one before and returns the
 * differences as events. update() first cuts the list down to connected devices, one per id, then
 * looks for arrivals, departures and low levels in that order. The known devices and the set of
 * warned ids carry over between calls, so one object must see the lists in sequence.
 */
#include <ModuleDevices/Monitoring/DeviceChangeDetector.h>

#include <algorithm>

namespace ModuleDevices {

std::vector<DeviceEvent> DeviceChangeDetector::update(const std::vector<BluetoothDevice>& devices)
{
    std::vector<const BluetoothDevice*> connected;
    connected.reserve(devices.size());
    for (const BluetoothDevice& device : devices) {
        if (device.isConnected)
            connected.push_back(&device);
    }

    // One per id, the first wins; `unique` keeps their list order for the sorts below.
    QHash<QString, BluetoothDevice> current;
    current.reserve(qsizetype(connected.size()));
    std::vector<BluetoothDevice> unique;
    unique.reserve(connected.size());
    for (const BluetoothDevice* device : connected) {
        if (!current.contains(device->id)) {
            current.insert(device->id, *device);
            unique.push_back(*device);
        }
    }

    // Devices already low are marked here without an event: one at 15 on the first list stays
    // silent at 14 on the second.
    if (!m_known) {
        m_warned.clear();
        for (const BluetoothDevice& device : unique) {
            const auto lowest = device.battery.lowest();
            if (lowest && lowest->level <= lowBatteryThreshold)
                m_warned.insert(device.id);
        }
        m_known = std::move(current);
        return {};
    }

    std::vector<DeviceEvent> events;
    const DeviceListingOrder order;

    // `unique` holds each id once already, in list order.
    for (const BluetoothDevice& device : unique) {
        if (!m_known->contains(device.id)) {
            // Clearing the mark lets a device that arrives low give both a connection and a low
            // battery event in this same call.
            m_warned.remove(device.id);
            events.push_back(DeviceConnected{device});
        }
    }

    std::vector<BluetoothDevice> gone;
    for (auto it = m_known->cbegin(); it != m_known->cend(); ++it) {
        if (!current.contains(it.key()))
            gone.push_back(it.value());
    }
    // The hash gives no order; the id settles devices that list alike, so the result never
    // depends on it.
    std::sort(gone.begin(), gone.end(), [&order](const BluetoothDevice& a, const BluetoothDevice& b) {
        if (order(a, b))
            return true;
        if (order(b, a))
            return false;
        return a.id < b.id;
    });
    for (const BluetoothDevice& device : gone) {
        m_warned.remove(device.id);
        events.push_back(DeviceDisconnected{device});
    }

    std::stable_sort(unique.begin(), unique.end(), std::cref(order));
    for (const BluetoothDevice& device : unique) {
        const auto lowest = device.battery.lowest();
        if (!lowest)
            continue;
        // The gap between the two limits stops repeated warnings: 20 warns, 25 keeps the mark, 19
        // is silent, 31 clears it, and 20 warns again.
        if (lowest->level <= lowBatteryThreshold) {
            if (!m_warned.contains(device.id)) {
                m_warned.insert(device.id);
                events.push_back(DeviceLowBattery{device, *lowest});
            }
        } else if (lowest->level >= lowBatteryRearmLevel) {
            m_warned.remove(device.id);
        }
    }

    m_known = std::move(current);
    return events;
}

} // namespace ModuleDevices
