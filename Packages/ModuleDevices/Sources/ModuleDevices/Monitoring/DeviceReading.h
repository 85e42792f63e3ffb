#pragma once

#include <ModuleDevices/Models/BluetoothDevice.h>

#include <QString>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <vector>

namespace ModuleDevices {

// Set by the monitor when it no longer wants a read's answer; the reader checks it between its
// steps and may end early. Safe from any thread.
class DeviceReadCancel {
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

struct DeviceReadError {
    enum class Kind {
        // The read ended because it was cancelled: no failure.
        cancelled,
        failed,
    };
    Kind kind = Kind::failed;
    // For the log only; never shown.
    QString message;

    bool operator==(const DeviceReadError&) const = default;
};

// The connected and the not-connected devices of the system; the monitor filters.
using DeviceReadResult = std::expected<std::vector<BluetoothDevice>, DeviceReadError>;
// Takes a read's answer; may be called from any thread, and only its first call counts.
using DeviceReadCompletion = std::function<void(DeviceReadResult)>;

// How the monitor reads the device list. read() returns at once and does its work off the main
// thread, ending it (within its own time limit) with one call of `done`.
class DeviceReading {
public:
    virtual ~DeviceReading() = default;
    virtual void read(std::shared_ptr<const DeviceReadCancel> cancel, DeviceReadCompletion done) = 0;
};

} // namespace ModuleDevices
