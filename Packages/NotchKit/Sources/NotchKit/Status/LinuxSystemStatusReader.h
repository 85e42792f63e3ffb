#pragma once

#include <NotchKit/Status/SystemStatusReading.h>

namespace NotchKit {

// The running machine's status. Making it reads nothing.
// Until the readings are wired to the system, every reading reports a failure, so the strip
// hides the values rather than showing made-up ones.
class LinuxSystemStatusReader final : public SystemStatusReading {
public:
    LinuxSystemStatusReader() = default;

    std::optional<ProcessorTicks> processorTicks() override { return std::nullopt; }
    std::optional<MemorySample> memory() override { return std::nullopt; }
    std::optional<BatteryState> battery() override { return std::nullopt; }
    std::optional<std::int64_t> diskFreeBytes() override { return std::nullopt; }
    std::optional<QHash<QString, InterfaceCounters>> networkCounters() override { return std::nullopt; }
};

} // namespace NotchKit
