#pragma once

#include <ModuleDevices/Monitoring/DeviceChangeWatching.h>

namespace TestSupport {

// A device watcher the test drives. Header-only, so only tests that link ModuleDevices include it.
class FakeDeviceWatcher final : public ModuleDevices::DeviceChangeWatching {
public:
    void start(Handler handler) override
    {
        m_handler = std::move(handler);
        ++starts;
    }
    void stop() override
    {
        m_handler = nullptr;
        ++stops;
    }

    bool isWatching() const { return bool(m_handler); }
    // Delivers the event as the system would; nothing happens while not watching.
    void send(ModuleDevices::DeviceWatchEvent event)
    {
        if (m_handler)
            m_handler(event);
    }

    int starts = 0;
    int stops = 0;

private:
    Handler m_handler;
};

} // namespace TestSupport
