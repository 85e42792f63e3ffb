#pragma once

#include <HubCore/Process/ProcessOutput.h>

#include <ModulePortManager/Models/ListeningPort.h>

#include <QString>

#include <expected>
#include <variant>
#include <vector>

namespace ModulePortManager {

// lsof ran and failed.
struct PortScanError {
    enum class Kind {
        // It printed nothing but a message: `message` is its trimmed standard error.
        failed,
        // It printed more than the runner keeps; the part kept is not parsed as if whole.
        outputTruncated,
    };
    Kind kind = Kind::failed;
    QString message;

    static PortScanError failed(QString message) { return {Kind::failed, std::move(message)}; }
    static PortScanError outputTruncated() { return {Kind::outputTruncated, {}}; }

    friend bool operator==(const PortScanError&, const PortScanError&) = default;
};

// A scan's own failure, or the runner's (launch failure, time-out, cancellation) unchanged.
using PortScanFailure = std::variant<PortScanError, HubCore::ProcessRunnerError>;
using PortScanResult = std::expected<std::vector<ListeningPort>, PortScanFailure>;

} // namespace ModulePortManager
