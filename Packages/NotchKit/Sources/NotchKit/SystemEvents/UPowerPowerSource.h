#pragma once

#include <NotchKit/Status/SystemStatusReading.h>
#include <NotchKit/SystemEvents/PowerSourceWatching.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace NotchKit {

// Power-source changes as UPower reports them on `bus` (the system bus on the machine). While
// UPower owns its name the state is UPower's: the display device's charge, state and presence,
// the daemon's OnBattery for line power, and power-profiles-daemon's profile for Low Power Mode;
// the first state is read from the bus at start, later ones follow the properties' changes.
// Without UPower the battery is read through `reader` (the machine's /sys/class/power_supply)
// every 5 s instead, until UPower appears. Signals count only from the owners of the daemons'
// well-known names. Only a state that differs from the last one delivered is delivered, except
// for the one delivered by `start`. Registers nothing until started; stops when destroyed.
// Main thread.
class UPowerPowerSource final : public QObject, public PowerSourceWatching {
    Q_OBJECT
public:
    static constexpr double pollInterval = 5;
    // How long `start` waits for UPower's first answer before it falls back to the reader.
    static constexpr int startReadMilliseconds = 1000;

    // UPower's display device as far as the battery goes (properties of org.freedesktop.UPower.Device).
    struct DisplayDevice {
        uint type = 0;
        uint state = 0;
        double percentage = 0;
        bool isPresent = false;
    };
    // The battery a display device describes, with line power from UPower's OnBattery: none
    // unless it is a present battery with a finite percentage in 0...100. Charging is the
    // "charging" state, which also means external power.
    static std::optional<BatteryState> batteryState(const DisplayDevice& device, bool onBattery, bool lowPowerMode);

    UPowerPowerSource(std::unique_ptr<SystemStatusReading> reader, QDBusConnection bus, HubCore::Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~UPowerPowerSource() override;

    void start(Handler handler) override;
    void stop() override;

    bool isStarted() const { return m_context != nullptr; }
    // Reading on a timer because UPower has no owner.
    bool isPolling() const { return m_poll.isPending(); }

private:
    // What has been heard from the daemons; a property is unknown until read and after its
    // service left the bus.
    struct Heard {
        std::optional<bool> onBattery;
        std::optional<uint> type;
        std::optional<uint> state;
        std::optional<double> percentage;
        std::optional<bool> isPresent;
        bool lowPowerMode = false;
    };

    void followBus();
    void readNow();
    void take(const QString& property, const QVariant& value);
    void forget(const QString& property);
    std::optional<std::optional<BatteryState>> upowerState() const;
    void startPolling();
    void schedulePoll();
    void refreshSoon();
    void refresh();
    void deliver(const std::optional<BatteryState>& state);

    std::unique_ptr<SystemStatusReading> m_reader;
    QDBusConnection m_bus;
    HubCore::Scheduler& m_scheduler;
    Handler m_handler;
    // Parent of every watch and the context of every queued call of one start: deleting it at
    // stop silences whatever is still on its way.
    std::unique_ptr<QObject> m_context;
    HubCore::ScheduledTask m_poll;
    Heard m_heard;
    std::optional<BatteryState> m_delivered;
    bool m_refreshQueued = false;
};

} // namespace NotchKit
