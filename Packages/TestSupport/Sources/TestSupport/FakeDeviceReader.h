#pragma once

#include <ModuleDevices/Monitoring/DeviceReading.h>

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TestSupport {

// A device reader whose reads the test answers, fails or leaves hanging. With an automatic
// answer set, every read is answered at once with it (the monitor still receives it on a later
// turn of the event loop, as from a real worker thread). Header-only, so only tests that link
// ModuleDevices include it.
class FakeDeviceReader final : public ModuleDevices::DeviceReading {
public:
    struct Read {
        std::shared_ptr<const ModuleDevices::DeviceReadCancel> cancel;
        ModuleDevices::DeviceReadCompletion done;
    };

    void read(std::shared_ptr<const ModuleDevices::DeviceReadCancel> cancel,
              ModuleDevices::DeviceReadCompletion done) override
    {
        reads.push_back({std::move(cancel), done});
        if (onRead)
            onRead();
        if (automaticAnswer)
            done(*automaticAnswer);
    }

    std::size_t readCount() const { return reads.size(); }

    // Answers read `index` (the latest by default); may be called again to answer twice.
    void answer(ModuleDevices::DeviceReadResult result, std::size_t index = npos)
    {
        reads.at(index == npos ? reads.size() - 1 : index).done(std::move(result));
    }
    void answer(std::vector<ModuleDevices::BluetoothDevice> devices, std::size_t index = npos)
    {
        answer(ModuleDevices::DeviceReadResult(std::move(devices)), index);
    }
    void fail(const QString& message = QStringLiteral("no adapter"), std::size_t index = npos)
    {
        answer(ModuleDevices::DeviceReadResult(std::unexpected(
                   ModuleDevices::DeviceReadError{ModuleDevices::DeviceReadError::Kind::failed, message})),
               index);
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::vector<Read> reads;
    // Called inside every read(), before any automatic answer.
    std::function<void()> onRead;
    std::optional<ModuleDevices::DeviceReadResult> automaticAnswer;
};

} // namespace TestSupport
