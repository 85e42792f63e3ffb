#pragma once

#include <NotchKit/Status/BatteryState.h>
#include <NotchKit/Status/InterfaceCounters.h>
#include <NotchKit/Status/MemorySample.h>
#include <NotchKit/Status/ProcessorTicks.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace NotchKit {

// Reads the machine's status when asked; each reading answers none when it fails. Main thread.
class SystemStatusReading {
public:
    virtual ~SystemStatusReading() = default;

    virtual std::optional<ProcessorTicks> processorTicks() = 0;
    virtual std::optional<MemorySample> memory() = 0;
    virtual std::optional<BatteryState> battery() = 0;
    virtual std::optional<std::int64_t> diskFreeBytes() = 0;
    virtual std::optional<QHash<QString, InterfaceCounters>> networkCounters() = 0;
};

} // namespace NotchKit
