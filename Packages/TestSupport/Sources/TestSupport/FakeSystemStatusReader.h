#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Status/SystemStatusReading.h>

#include <functional>

namespace TestSupport {

// Answers whatever the test put in its fields (none stands for a failed reading). A sample
// starts with the battery, so `samples` counts battery readings; `readings` counts them all.
class FakeSystemStatusReader final : public NotchKit::SystemStatusReading {
public:
    std::optional<NotchKit::BatteryState> batteryState;
    std::optional<NotchKit::ProcessorTicks> ticks;
    std::optional<NotchKit::MemorySample> memorySample;
    std::optional<std::int64_t> diskFree;
    std::optional<QHash<QString, NotchKit::InterfaceCounters>> counters;
    int samples = 0;
    int readings = 0;
    // Runs as each sample starts, e.g. to let virtual time pass while one is taken.
    std::function<void()> onSample;

    std::optional<NotchKit::BatteryState> battery() override
    {
        ++samples;
        ++readings;
        if (onSample)
            onSample();
        return batteryState;
    }
    std::optional<NotchKit::ProcessorTicks> processorTicks() override { return ++readings, ticks; }
    std::optional<NotchKit::MemorySample> memory() override { return ++readings, memorySample; }
    std::optional<std::int64_t> diskFreeBytes() override { return ++readings, diskFree; }
    std::optional<QHash<QString, NotchKit::InterfaceCounters>> networkCounters() override
    {
        return ++readings, counters;
    }
};

} // namespace TestSupport
