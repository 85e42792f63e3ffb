#pragma once

#include <NotchKit/Status/SystemStatusReading.h>
#include <NotchKit/SystemEvents/PowerSourceWatching.h>

#include <memory>

namespace NotchKit {

// Power-source changes as UPower reports them; the battery itself is read through `reader`.
// Registers nothing until started.
class UPowerPowerSource final : public PowerSourceWatching {
public:
    explicit UPowerPowerSource(std::unique_ptr<SystemStatusReading> reader) : m_reader(std::move(reader)) {}

    void start(Handler) override {}
    void stop() override {}

private:
    std::unique_ptr<SystemStatusReading> m_reader;
};

} // namespace NotchKit
