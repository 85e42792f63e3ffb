#pragma once

#include <QString>

#include <cstdint>
#include <expected>

namespace HubCore {

// What a finished child left behind. A non-zero exit is no failure; callers read the texts.
struct ProcessOutput {
    // The exit status of a normal exit, or the number of the signal that ended the child.
    std::int32_t exitCode = 0;
    QString standardOutput;
    QString standardError;

    bool succeeded() const { return exitCode == 0; }
    friend bool operator==(const ProcessOutput&, const ProcessOutput&) = default;
};

// Carries no user text except the system's description of a launch error; callers word the rest.
struct ProcessRunnerError {
    enum class Kind { launchFailed, timedOut, cancelled };

    Kind kind = Kind::launchFailed;
    QString message;

    static ProcessRunnerError launchFailed(QString message) { return {Kind::launchFailed, std::move(message)}; }
    static ProcessRunnerError timedOut() { return {Kind::timedOut, {}}; }
    static ProcessRunnerError cancelled() { return {Kind::cancelled, {}}; }

    friend bool operator==(const ProcessRunnerError&, const ProcessRunnerError&) = default;
};

using ProcessResult = std::expected<ProcessOutput, ProcessRunnerError>;

} // namespace HubCore
