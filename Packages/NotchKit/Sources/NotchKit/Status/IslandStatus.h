#pragma once

#include <NotchKit/Status/BatteryState.h>
#include <NotchKit/Status/NetworkRates.h>
#include <NotchKit/Status/ProcessorTicks.h>
#include <NotchKit/Status/SystemStatusReading.h>

#include <HubCore/Platform/Scheduler.h>

#include <QHash>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace NotchKit {

// The live system status behind the strip. Every value is none until a sample is taken;
// making it samples nothing. Lives on the GUI thread.
class IslandStatus final : public QObject {
    Q_OBJECT
public:
    // `scheduler` times the sampling and its clock the network readings; it must outlive the
    // model and every handle of run().
    IslandStatus(std::unique_ptr<SystemStatusReading> reader, HubCore::Scheduler& scheduler, QObject* parent = nullptr);
    ~IslandStatus() override;

    // A model over the running machine.
    static std::unique_ptr<IslandStatus> live(HubCore::Scheduler& scheduler, QObject* parent = nullptr);

    const std::optional<BatteryState>& battery() const { return m_battery; }
    // Busy share of processor time, 0...1.
    std::optional<double> processorLoad() const { return m_processorLoad; }
    // Share of physical memory in use, 0...1.
    std::optional<double> memoryUsed() const { return m_memoryUsed; }
    // Free bytes of the root volume, in whole steps of 10,000,000.
    std::optional<std::int64_t> diskFree() const { return m_diskFree; }
    const std::optional<NetworkRates>& networkRates() const { return m_networkRates; }

    // Takes one sample; emits changed() once when any value moved, else not at all.
    void refresh();

    // Samples every islandStatusInterval while the handle is held, the first one an interval
    // from now (the view refreshes itself when it comes on screen); each wait starts when the
    // previous sample is taken. Resetting or dropping the handle ends the sampling.
    [[nodiscard]] HubCore::ScheduledTask run();

Q_SIGNALS:
    void changed();

private:
    struct CounterReading {
        QHash<QString, InterfaceCounters> counters;
        // On the continuous clock.
        double at = 0;
    };
    struct Loop;
    static void waitThenRefresh(IslandStatus& status, const std::shared_ptr<Loop>& loop);

    std::unique_ptr<SystemStatusReading> m_reader;
    HubCore::Scheduler& m_scheduler;
    std::optional<BatteryState> m_battery;
    std::optional<double> m_processorLoad;
    std::optional<double> m_memoryUsed;
    std::optional<std::int64_t> m_diskFree;
    std::optional<NetworkRates> m_networkRates;
    std::optional<ProcessorTicks> m_lastTicks;
    std::optional<CounterReading> m_lastCounters;
};

} // namespace NotchKit
