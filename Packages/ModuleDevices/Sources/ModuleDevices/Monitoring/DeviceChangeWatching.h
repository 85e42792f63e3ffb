#pragma once

#include <functional>

namespace ModuleDevices {

enum class DeviceWatchEvent {
    // The system's audio or input devices changed.
    devicesChanged,
    willSleep,
    didWake,
};

// Tells the monitor that a read is worthwhile; reports no device details.
class DeviceChangeWatching {
public:
    using Handler = std::function<void(DeviceWatchEvent)>;

    virtual ~DeviceChangeWatching() = default;
    // Begins watching; the handler is called on the main thread. Starting again replaces it.
    virtual void start(Handler handler) = 0;
    // Ends watching and drops the handler.
    virtual void stop() = 0;
};

} // namespace ModuleDevices
