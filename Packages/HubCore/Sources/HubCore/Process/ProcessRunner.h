#pragma once

#include <HubCore/Process/ProcessOutput.h>

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QThreadPool;

namespace HubCore {

namespace Detail {
struct ProcessRunState;
struct ProcessRunRegistry;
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

// The one way the application starts an external program. Each run waits and reads on a thread
// of the runner's own pool. When the application is about to quit, or the runner is shut down
// or destroyed, every run is cancelled and the runner waits for the children to end, so none
// outlives it. Make, use and destroy it on the main thread.
class ProcessRunner {
public:
    // How long a child and its group get to end after SIGTERM before the group gets SIGKILL.
    static constexpr std::chrono::milliseconds terminationGrace{2000};
    // Bytes kept of each stream. Past it the rest is read and dropped, so the child never blocks
    // on a full pipe, and the output says the stream was truncated.
    static constexpr qsizetype outputLimit = qsizetype(64) << 20;

    using ResultHandler = std::function<void(ProcessResult)>;

    explicit ProcessRunner(std::chrono::milliseconds grace = terminationGrace);
    ~ProcessRunner();
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    std::chrono::milliseconds grace() const { return m_grace; }

    // Runs `executable` (a path, never looked up on PATH or given to a shell) with `arguments` as
    // they are, in a process group of its own, with standard input from /dev/null and the
    // application's environment. `done` runs once, on a later turn of `context`'s thread, and
    // not at all once `context` is gone. Destroying `context` cancels the run. Call it on
    // `context`'s thread.
    //
    // When `timeout` passes before the child ends, or the run is cancelled, the group gets
    // SIGTERM and, after the grace, SIGKILL; the answer is `timedOut` or `cancelled` (cancelled
    // wins) as soon as the child has ended. A child that ended in time is answered with its
    // output, waiting for leftovers that keep its pipes open no longer than the limit. After
    // `shutdown` nothing is started and the answer is `cancelled`.
    [[nodiscard]] ProcessRun run(const QString& executable, const QStringList& arguments,
                                 std::chrono::milliseconds timeout, QObject* context, ResultHandler done);

    // Cancels every run and waits the grace for the children to end; kills the groups of those
    // still there and waits, again at most the grace, until they are reaped. Runs already under
    // way still answer `cancelled` on their context's thread.
    void shutdown();

private:
    std::chrono::milliseconds m_grace;
    std::unique_ptr<Detail::ProcessRunRegistry> m_runs;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace HubCore
