#pragma once

#include <QHashFunctions>

#include <cstdint>

namespace ModuleWindowLayouts {

// One active display: its EDID numbers (0 when it has none) and its bounds in root-window
// pixels, the space window frames are read in.
struct DisplayInfo {
    std::uint32_t vendor = 0;
    std::uint32_t model = 0;
    std::uint32_t serial = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool isBuiltIn = false;

    bool operator==(const DisplayInfo&) const = default;
};

inline size_t qHash(const DisplayInfo& display, size_t seed = 0) noexcept
{
    return qHashMulti(seed, display.vendor, display.model, display.serial, display.x, display.y, display.width,
                      display.height, display.isBuiltIn);
}

} // namespace ModuleWindowLayouts
