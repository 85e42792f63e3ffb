#pragma once

#include <NotchKit/Status/BatteryState.h>
#include <NotchKit/Status/NetworkRates.h>
#include <NotchKit/Status/SystemStatusReading.h>

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace NotchKit {

// The live system status behind the strip. Every value is none until a sample is taken;
// making it samples nothing. Lives on the GUI thread.
class IslandStatus final : public QObject {
    Q_OBJECT
public:
    explicit IslandStatus(std::unique_ptr<SystemStatusReading> reader, QObject* parent = nullptr);
    ~IslandStatus() override;

    const std::optional<BatteryState>& battery() const { return m_battery; }
    // Busy share of processor time, 0...1.
    std::optional<double> processorLoad() const { return m_processorLoad; }
    // Share of physical memory in use, 0...1.
    std::optional<double> memoryUsed() const { return m_memoryUsed; }
    // Free bytes of the root volume.
    std::optional<std::int64_t> diskFree() const { return m_diskFree; }
    const std::optional<NetworkRates>& networkRates() const { return m_networkRates; }

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<SystemStatusReading> m_reader;
    std::optional<BatteryState> m_battery;
    std::optional<double> m_processorLoad;
    std::optional<double> m_memoryUsed;
    std::optional<std::int64_t> m_diskFree;
    std::optional<NetworkRates> m_networkRates;
};

} // namespace NotchKit
