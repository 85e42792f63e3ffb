#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>
#include <ModuleDevices/Monitoring/DeviceChangeDetector.h>
#include <ModuleDevices/Monitoring/DeviceCompactItem.h>
#include <ModuleDevices/Monitoring/DeviceChangeWatching.h>
#include <ModuleDevices/Monitoring/DeviceReading.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleDevices {

class DevicesSettings;

// The devices module's engine: keeps the connected devices in listing order and decides when to
// read them again (at start, after a burst of changes, as a follow-up, on a battery or page
// rhythm, after a wake). One read at a time, off the main thread; an answer is applied on the
// main thread and only when it belongs to the read in flight of the current start.
// Main thread only.
class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    enum class ReadReason { start, change, followUp, refresh, panel, wake };
    using ReadReasons = std::set<ReadReason>;

    // Everything taken from outside. All must outlive the monitor.
    struct Environment {
        DeviceReading* reader = nullptr;
        DeviceChangeWatching* watcher = nullptr;
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        double changeSettle = HubDesign::HubTiming::devicesChangeSettle;
        double followUp = HubDesign::HubTiming::devicesFollowUp;
        double batteryRefresh = HubDesign::HubTiming::devicesBatteryRefresh;
        double panelRefresh = HubDesign::HubTiming::devicesPanelRefresh;
        double wakeGrace = HubDesign::HubTiming::systemWakeGrace;
        double wakeReconnectWindow = HubDesign::HubTiming::devicesWakeReconnectWindow;
    };

    static constexpr QLatin1StringView moduleID{"devices"};

    // The settings must outlive the monitor.
    DeviceMonitor(DevicesSettings& settings, Environment environment, QObject* parent = nullptr);
    ~DeviceMonitor() override;

    // The connected devices of the latest applied read, one per id, in listing order.
    const std::vector<BluetoothDevice>& devices() const { return m_devices; }
    // A read has finished, well or not, since the last start.
    bool hasRead() const { return m_hasRead; }
    bool readFailed() const { return m_readFailed; }
    bool isRunning() const { return m_isRunning; }
    DevicesSettings& settings() const { return m_settings; }

    void start();
    void stop();
    void handle(DeviceWatchEvent event);
    void requestRead(ReadReason reason);
    // The first listed device with that id.
    std::optional<BluetoothDevice> device(const QString& id) const;

    // A devices page came on screen or left it.
    void panelDidAppear();
    void panelDidDisappear();

    // What the read in flight was asked for; empty when none is.
    const ReadReasons& readReasons() const { return m_readReasons; }
    bool isReading() const { return m_readCancel != nullptr; }
    bool isAsleep() const { return m_isAsleep; }
    // Ids whose next connection stays quiet (listed when the machine went to sleep).
    const QSet<QString>& quietReconnects() const { return m_quietReconnects; }
    int visiblePanels() const { return m_visiblePanels; }

    // Posts the peeks of one applied read's events, as the settings ask: reconnects after a
    // sleep stay quiet, a device that connected low gets one peek, not two.
    void announce(const std::vector<DeviceEvent>& events);
    // The device the strip shows: the lowest low one, else (when the setting asks) the first
    // headphones; none otherwise. Follows devicesChanged() and the settings' changed().
    std::optional<DeviceCompactItem> compactItem() const;

Q_SIGNALS:
    void devicesChanged();
    // hasRead, readFailed or isRunning changed.
    void stateChanged();
    // The connections, disconnections and low batteries of one applied read.
    void eventsDetected(const std::vector<ModuleDevices::DeviceEvent>& events);

private:
    struct ReplyChannel;

    void finishRead(DeviceReadResult result, std::uint64_t generation, std::uint64_t serial);
    void apply(std::vector<BluetoothDevice> devices, const ReadReasons& reasons);
    void scheduleRefresh();
    void setDevices(std::vector<BluetoothDevice> devices);
    void setFlags(bool hasRead, bool readFailed);

    DevicesSettings& m_settings;
    Environment m_environment;
    std::shared_ptr<ReplyChannel> m_channel;

    std::vector<BluetoothDevice> m_devices;
    bool m_hasRead = false;
    bool m_readFailed = false;
    bool m_isRunning = false;

    DeviceChangeDetector m_detector;
    // Set while a read is in flight; each read has its own.
    std::shared_ptr<DeviceReadCancel> m_readCancel;
    ReadReasons m_readReasons;
    ReadReasons m_pendingReasons;
    HubCore::ScheduledTask m_settleTask;
    HubCore::ScheduledTask m_refreshTask;
    HubCore::ScheduledTask m_wakeTask;
    bool m_needsFollowUp = false;
    // Raised at every start and stop: an answer of an earlier start is dropped.
    std::uint64_t m_generation = 0;
    // Raised at every read: a second or late answer of an earlier read is dropped.
    std::uint64_t m_readSerial = 0;
    int m_visiblePanels = 0;
    bool m_isAsleep = false;
    QSet<QString> m_quietReconnects;
};

} // namespace ModuleDevices
