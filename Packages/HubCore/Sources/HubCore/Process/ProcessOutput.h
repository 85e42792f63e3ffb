#pragma once

#include <QString>

#include <cstdint>
#include <expected>

namespace HubCore {

// How a child ended: `exit` of its own accord, or killed by a signal.
enum class Termination { exited, signalled };

// What a finished child left behind. A non-zero exit is no failure; callers read the texts.
// Each stream is kept up to a safety bound; when a stream went past it, its text is cut there
// and its `…Truncated` flag is set. A caller that parses the texts treats truncated output as
// a failure: what is missing may change the meaning of what is there.
struct ProcessOutput {
    // The exit status when the child exited, the signal number when a signal ended it.
    std::int32_t exitCode = 0;
    QString standardOutput;
    QString standardError;
    Termination termination = Termination::exited;
    bool standardOutputTruncated = false;
    bool standardErrorTruncated = false;

    bool succeeded() const { return termination == Termination::exited && exitCode == 0; }
    bool truncated() const { return standardOutputTruncated || standardErrorTruncated; }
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
