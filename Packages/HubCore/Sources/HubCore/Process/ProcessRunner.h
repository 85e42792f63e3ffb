#pragma once

#include <HubCore/Process/ProcessOutput.h>

#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace HubCore {

namespace Detail {
struct ProcessRunState;
} // namespace Detail

// The caller's hold on one run. Cancelling, reassigning or destroying it terminates the child;
// the run still answers, with `cancelled`, once the child has ended.
class ProcessRun {
public:
    ProcessRun() = default;
    explicit ProcessRun(std::shared_ptr<Detail::ProcessRunState> state) : m_state(std::move(state)) {}
    ProcessRun(const ProcessRun&) = delete;
    ProcessRun& operator=(const ProcessRun&) = delete;
    ProcessRun(ProcessRun&& other) noexcept = default;
    ProcessRun& operator=(ProcessRun&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~ProcessRun() { cancel(); }

    // Safe from any thread, and more than once.
    void cancel();

private:
    std::shared_ptr<Detail::ProcessRunState> m_state;
};

// The one way the application starts an external program.
namespace ProcessRunner {

// How long a child and its group get to end after SIGTERM before the group gets SIGKILL.
inline constexpr double terminationGrace = 2.0;
// Bytes kept of each stream; the rest is read and dropped so the child never blocks on a pipe.
inline constexpr qsizetype outputLimit = qsizetype(1) << 20;

using ResultHandler = std::function<void(ProcessResult)>;

// Runs `executable` (a path, never looked up on PATH or given to a shell) with `arguments` as
// they are, in a process group of its own, with standard input from /dev/null and the
// application's environment. Waiting and reading happen on a worker thread; `done` runs once,
// on a later turn of `context`'s thread, and not at all once `context` is gone. Destroying
// `context` cancels the run. Call it on `context`'s thread.
//
// When `timeout` seconds pass before the child ends, or the run is cancelled, the group gets
// SIGTERM and, after `grace` seconds, SIGKILL; the answer is `timedOut` or `cancelled`
// (cancelled wins) as soon as the child has ended. A child that ended in time is answered
// with its output, waiting for leftovers that keep its pipes open no longer than the limit.
[[nodiscard]] ProcessRun run(const QString& executable, const QStringList& arguments, double timeout,
                             QObject* context, ResultHandler done, double grace = terminationGrace);

} // namespace ProcessRunner

} // namespace HubCore
