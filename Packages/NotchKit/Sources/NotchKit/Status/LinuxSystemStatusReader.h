#pragma once

#include <NotchKit/Status/SystemStatusReading.h>

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

namespace HubCore {
class DBusPropertyWatch;
}

namespace NotchKit {

// The running machine's status, read from /proc, /sys and statvfs under a root folder ("/" on
// the machine; a fixture tree in tests) each time a reading is asked for. Nothing that moves is
// cached: only each supply's kind and whether an interface has a device, while its name is
// listed, and the power profile: Low Power Mode is power-profiles-daemon's "power-saver" profile, followed on
// the given bus from the moment the reader is made, so a battery reading never calls the bus.
// Without a bus, or while the daemon is absent, Low Power Mode is off. Any file that is missing,
// cut short or not a plain number makes that reading none. Main thread.
class LinuxSystemStatusReader final : public SystemStatusReading {
public:
    // The machine itself: root "/", the system bus.
    LinuxSystemStatusReader();
    // `bus` none: Low Power Mode stays off.
    LinuxSystemStatusReader(QString rootFolder, std::optional<QDBusConnection> bus);
    ~LinuxSystemStatusReader() override;
    LinuxSystemStatusReader(const LinuxSystemStatusReader&) = delete;
    LinuxSystemStatusReader& operator=(const LinuxSystemStatusReader&) = delete;

    // The `cpu` line of /proc/stat: user; nice; system with irq, softirq and steal; idle with
    // iowait, each cut to 32 bits as the wrapping load arithmetic expects.
    std::optional<ProcessorTicks> processorTicks() override;
    // /proc/meminfo in 1 KiB pages: MemTotal less MemAvailable is the memory in use.
    std::optional<MemorySample> memory() override;
    // The first system battery of /sys/class/power_supply (in name order) that gives a state;
    // batteries of devices (mice, headsets) are not the machine's.
    std::optional<BatteryState> battery() override;
    // Bytes an unprivileged user may still write on the root folder's volume.
    std::optional<std::int64_t> diskFreeBytes() override;
    // Byte counters of the interfaces that are up, backed by hardware and not loopback, so
    // Wi-Fi and Ethernet count whatever their names, and bridges, tunnels and VPNs do not.
    std::optional<QHash<QString, InterfaceCounters>> networkCounters() override;

private:
    QString path(const QString& relative) const;

    enum class SupplyKind { systemBattery, external, other };

    const QString m_root;
    bool m_lowPowerMode = false;
    QHash<QString, SupplyKind> m_supplyKinds;
    QHash<QString, bool> m_physicalInterfaces;
    std::unique_ptr<HubCore::DBusPropertyWatch> m_activeProfile;
};

} // namespace NotchKit
