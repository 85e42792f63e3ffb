#pragma once

#include <ModuleWindowLayouts/Geometry/DisplayReading.h>

#include <QByteArrayView>

namespace HubCore {
class X11Connection;
}

namespace ModuleWindowLayouts {

// The active monitors of an X display through RandR 1.5, in the server's order: bounds in
// root-window pixels, the numbers from the EDID of each monitor's first output, built in when
// one of its outputs is a laptop panel (eDP, LVDS, DSI). No display, no RandR 1.5 or a failed
// request: no displays.
class RandRDisplayReader final : public DisplayReading {
public:
    // `connection` must outlive the reader.
    explicit RandRDisplayReader(const HubCore::X11Connection& connection);

    QList<DisplayInfo> activeDisplays() override;

    struct EdidNumbers {
        std::uint32_t vendor = 0;
        std::uint32_t model = 0;
        std::uint32_t serial = 0;
        bool operator==(const EdidNumbers&) const = default;
    };
    // Zeros unless `edid` is a whole base block (128 bytes or more) with the fixed header.
    static EdidNumbers decodeEdid(QByteArrayView edid);
    static bool isBuiltInOutputName(QByteArrayView name);

private:
    const HubCore::X11Connection& m_x;
};

} // namespace ModuleWindowLayouts
