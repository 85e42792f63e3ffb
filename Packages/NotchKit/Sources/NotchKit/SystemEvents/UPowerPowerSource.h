#pragma once

#include <NotchKit/Status/SystemStatusReading.h>
#include <NotchKit/SystemEvents/PowerSourceWatching.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

namespace NotchKit {

// Power-source changes as UPower reports them on `bus` (the system bus on the machine): the
// daemon's OnBattery, the display device's charge and state, and power-profiles-daemon's
// profile. Each change only prompts a reading: the battery itself is always read through
// `reader`, so UPower's own values never reach the handler. Signals count only from the owners
// of the daemons' well-known names. Without UPower on the bus the reader is polled every 5 s
// instead, until UPower appears. Only a state that differs from the last one delivered is
// delivered, except for the one delivered by `start`. Registers nothing until started; stops
// when destroyed. Main thread.
class UPowerPowerSource final : public QObject, public PowerSourceWatching {
    Q_OBJECT
public:
    static constexpr double pollInterval = 5;

    UPowerPowerSource(std::unique_ptr<SystemStatusReading> reader, QDBusConnection bus, HubCore::Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~UPowerPowerSource() override;

    void start(Handler handler) override;
    void stop() override;

    bool isStarted() const { return m_context != nullptr; }
    // Reading on a timer because UPower has no owner.
    bool isPolling() const { return m_poll.isPending(); }

private:
    void followBus();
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
    std::optional<BatteryState> m_delivered;
    bool m_refreshQueued = false;
};

} // namespace NotchKit
