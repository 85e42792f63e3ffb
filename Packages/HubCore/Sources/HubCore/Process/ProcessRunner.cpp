#include <HubCore/Process/ProcessRunner.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace HubCore {

namespace Detail {

// Shared by the caller's handle, the relay on the caller's thread and the worker thread.
struct ProcessRunState {
    std::mutex mutex;
    bool cancelled = false;
    // Set when the runner shuts down: a run not yet started launches nothing.
    bool stopped = false;
    bool finished = false;
    QObject* relay = nullptr;
    // The child while it is not reaped yet, so its pid still names its group and nobody else's.
    pid_t pid = -1;
    // Wakes the worker's poll when the run is cancelled.
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    ~ProcessRunState()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void cancelLocked()
    {
        if (cancelled)
            return;
        cancelled = true;
        if (wakeFd >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
        }
    }

    void cancel()
    {
        std::lock_guard lock(mutex);
        cancelLocked();
    }

    bool isCancelled()
    {
        std::lock_guard lock(mutex);
        return cancelled;
    }

    bool isStopped()
    {
        std::lock_guard lock(mutex);
        return stopped;
    }

    void stop()
    {
        std::lock_guard lock(mutex);
        stopped = true;
        cancelLocked();
    }

    void setPid(pid_t child)
    {
        std::lock_guard lock(mutex);
        pid = child;
    }

    void killGroup()
    {
        std::lock_guard lock(mutex);
        if (pid > 0)
            ::kill(-pid, SIGKILL);
    }
};

// Every run a runner has started, for its shutdown. A run's state lives as long as its worker,
// its relay or the caller's handle holds it; expired entries are dropped as runs are added.
struct ProcessRunRegistry {
    std::mutex mutex;
    bool closed = false;
    std::vector<std::weak_ptr<ProcessRunState>> runs;

    bool add(const std::shared_ptr<ProcessRunState>& state)
    {
        std::lock_guard lock(mutex);
        if (closed)
            return false;
        std::erase_if(runs, [](const std::weak_ptr<ProcessRunState>& run) { return run.expired(); });
        runs.push_back(state);
        return true;
    }

    std::vector<std::shared_ptr<ProcessRunState>> close()
    {
        std::lock_guard lock(mutex);
        closed = true;
        std::vector<std::shared_ptr<ProcessRunState>> live;
        for (const std::weak_ptr<ProcessRunState>& run : runs) {
            if (auto state = run.lock())
                live.push_back(std::move(state));
        }
        runs.clear();
        return live;
    }
};

} // namespace Detail

namespace {

using Detail::ProcessRunState;

// Lives on the caller's thread as a child of the caller's context: it holds the handler, so the
// handler is only ever called and destroyed there, and its death with the context cancels the run.
class ProcessRunRelay final : public QObject {
public:
    ProcessRunRelay(QObject* context, std::shared_ptr<ProcessRunState> state, ProcessRunner::ResultHandler done)
        : QObject(context)
        , m_state(std::move(state))
        , m_done(std::move(done))
    {
        std::lock_guard lock(m_state->mutex);
        m_state->relay = this;
    }

    ~ProcessRunRelay() override
    {
        std::lock_guard lock(m_state->mutex);
        m_state->relay = nullptr;
        if (!m_state->finished)
            m_state->cancelLocked();
    }

    void finish(ProcessResult result)
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->finished = true;
        }
        ProcessRunner::ResultHandler done = std::move(m_done);
        // The handler may destroy the context (and so this relay); touch nothing after it.
        deleteLater();
        if (done)
            done(std::move(result));
    }

private:
    std::shared_ptr<ProcessRunState> m_state;
    ProcessRunner::ResultHandler m_done;
};

void deliver(const std::shared_ptr<ProcessRunState>& state, ProcessResult result)
{
    // Holding the lock keeps the relay alive while the event is posted; Qt drops the event if
    // the relay dies before it is delivered.
    std::lock_guard lock(state->mutex);
    if (!state->relay)
        return;
    auto* relay = static_cast<ProcessRunRelay*>(state->relay);
    QMetaObject::invokeMethod(
        relay, [relay, result = std::move(result)]() mutable { relay->finish(std::move(result)); },
        Qt::QueuedConnection);
}

double bootSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double seconds(std::chrono::milliseconds duration)
{
    return std::max(0.0, std::chrono::duration<double>(duration).count());
}

// Milliseconds for poll(), rounded up so a wake-up never comes before the deadline.
int pollMilliseconds(double seconds)
{
    if (std::isinf(seconds))
        return -1;
    const double ms = std::ceil(std::max(0.0, seconds) * 1000.0);
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : int(fd);
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

struct Stream {
    int fd = -1;
    QByteArray bytes;
    bool truncated = false;

    bool isOpen() const { return fd >= 0; }

    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // Reads what is there; beyond the limit bytes are read and dropped.
    void readAvailable()
    {
        char buffer[65536];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            const qsizetype room = ProcessRunner::outputLimit - bytes.size();
            if (count > room)
                truncated = true;
            if (room > 0)
                bytes.append(buffer, std::min<qsizetype>(room, count));
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            close();
        }
    }
};

// One child from launch to reaping. The child is reaped only at the very end, so its pid and
// process group id stay reserved while any signal can still be sent to them.
class ChildWatch {
public:
    ChildWatch(pid_t pid, int outFd, int errFd, int wakeFd) : m_pid(pid), m_wakeFd(wakeFd), m_pidFd(openPidFd(pid))
    {
        m_out.fd = outFd;
        m_err.fd = errFd;
    }

    ~ChildWatch()
    {
        m_out.close();
        m_err.close();
        if (m_pidFd >= 0)
            ::close(m_pidFd);
    }

    bool hasExited() const { return m_exited; }
    bool pipesClosed() const { return !m_out.isOpen() && !m_err.isOpen(); }
    bool isDone() const { return m_exited && pipesClosed(); }

    // Waits until `until` (boot seconds) or until `enough` holds, reading both pipes meanwhile.
    // With `watchWake`, a cancellation also ends the wait.
    template <typename Enough>
    void pump(double until, bool watchWake, Enough enough)
    {
        while (!enough()) {
            std::vector<pollfd> fds;
            Stream* streams[2] = {nullptr, nullptr};
            for (Stream* stream : {&m_out, &m_err}) {
                if (stream->isOpen()) {
                    streams[fds.size()] = stream;
                    fds.push_back({stream->fd, POLLIN, 0});
                }
            }
            const std::size_t streamCount = fds.size();
            const bool watchPid = !m_exited && m_pidFd >= 0;
            if (watchPid)
                fds.push_back({m_pidFd, POLLIN, 0});
            const bool watchWakeFd = watchWake && m_wakeFd >= 0;
            if (watchWakeFd)
                fds.push_back({m_wakeFd, POLLIN, 0});

            const double remaining = until - bootSeconds();
            if (remaining <= 0)
                return;
            int timeout = pollMilliseconds(remaining);
            // Without a pidfd the exit is noticed by looking again every few milliseconds.
            if (!m_exited && m_pidFd < 0)
                timeout = timeout < 0 ? 20 : std::min(timeout, 20);
            const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
            if (ready < 0 && errno != EINTR)
                return;
            for (std::size_t i = 0; ready > 0 && i < streamCount; ++i) {
                if (fds[i].revents != 0)
                    streams[i]->readAvailable();
            }
            if (!m_exited)
                checkExit();
            if (watchWakeFd && fds.back().revents != 0)
                return;
        }
    }

    void signalGroup(int signal)
    {
        // The leader is not reaped yet, so -m_pid still names our group and nobody else's.
        ::kill(-m_pid, signal);
        if (signal == SIGKILL)
            m_killed = true;
    }

    bool wasKilled() const { return m_killed; }

    std::int32_t exitCode() const { return m_exitCode; }
    Termination termination() const { return m_termination; }
    Stream& output() { return m_out; }
    Stream& error() { return m_err; }

    void closePipes()
    {
        m_out.close();
        m_err.close();
    }

    // Blocks until the child has ended, then releases its pid.
    void reap()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

private:
    void checkExit()
    {
        siginfo_t info{};
        if (::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return;
        if (info.si_pid != m_pid)
            return;
        m_exited = true;
        // The exit status for a normal exit, the signal number otherwise.
        m_exitCode = info.si_status;
        m_termination = info.si_code == CLD_EXITED ? Termination::exited : Termination::signalled;
    }

    pid_t m_pid;
    int m_wakeFd;
    int m_pidFd;
    Stream m_out;
    Stream m_err;
    bool m_exited = false;
    bool m_killed = false;
    std::int32_t m_exitCode = 0;
    Termination m_termination = Termination::exited;
};

QString takeText(Stream& stream)
{
    // One stream at a time, its bytes freed before the next is decoded: the bytes and the text
    // of a stream near the bound are large.
    const QByteArray bytes = std::move(stream.bytes);
    return QString::fromUtf8(bytes);
}

ProcessOutput makeOutput(ChildWatch& child)
{
    ProcessOutput output;
    output.exitCode = child.exitCode();
    output.termination = child.termination();
    output.standardOutputTruncated = child.output().truncated;
    output.standardErrorTruncated = child.error().truncated;
    output.standardOutput = takeText(child.output());
    output.standardError = takeText(child.error());
    return output;
}

// After SIGTERM: SIGKILL for whatever of the group still holds on once the grace is over,
// then the pid is released. Runs after the caller has had its answer.
void finishGroup(const std::shared_ptr<ProcessRunState>& state, ChildWatch& child, double termSentAt, double grace)
{
    child.pump(termSentAt + grace, false, [&] { return child.isDone(); });
    if (!child.isDone() && !child.wasKilled())
        child.signalGroup(SIGKILL);
    child.closePipes();
    state->setPid(-1);
    child.reap();
}

void runBlocking(const std::shared_ptr<ProcessRunState>& state, const QByteArray& path,
                 const std::vector<QByteArray>& arguments, double timeout, double grace)
{
    if (state->isStopped()) {
        deliver(state, std::unexpected(ProcessRunnerError::cancelled()));
        return;
    }
    const double deadline = bootSeconds() + timeout;

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
        const int error = errno;
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        deliver(state, std::unexpected(ProcessRunnerError::launchFailed(qt_error_string(error))));
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    // Signals this application ignores must not stay ignored in the child.
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.constData()));
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawnError != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        deliver(state, std::unexpected(ProcessRunnerError::launchFailed(qt_error_string(spawnError))));
        return;
    }

    state->setPid(pid);
    ChildWatch child(pid, outPipe[0], errPipe[0], state->wakeFd);
    child.pump(deadline, true, [&] { return child.isDone() || state->isCancelled(); });

    if (child.isDone() && !state->isCancelled()) {
        ProcessOutput output = makeOutput(child);
        state->setPid(-1);
        child.reap();
        deliver(state, std::move(output));
        return;
    }

    if (child.hasExited() && !state->isCancelled()) {
        // Ended in time, but something it left behind still holds a pipe: answer with what the
        // child wrote, then clear the group away.
        deliver(state, makeOutput(child));
        const double termSentAt = bootSeconds();
        child.signalGroup(SIGTERM);
        finishGroup(state, child, termSentAt, grace);
        return;
    }

    const bool cancelled = state->isCancelled();
    const double termSentAt = bootSeconds();
    child.signalGroup(SIGTERM);
    child.pump(termSentAt + grace, false, [&] { return child.hasExited(); });
    if (!child.hasExited()) {
        child.signalGroup(SIGKILL);
        child.pump(bootSeconds() + grace, false, [&] { return child.hasExited(); });
    }
    // Cancellation wins over the time limit, also when it came during the grace.
    const bool answerCancelled = cancelled || state->isCancelled();
    deliver(state, std::unexpected(answerCancelled ? ProcessRunnerError::cancelled() : ProcessRunnerError::timedOut()));
    finishGroup(state, child, termSentAt, grace);
}

} // namespace

void ProcessRun::cancel()
{
    if (m_state) {
        m_state->cancel();
        m_state.reset();
    }
}

ProcessRunner::ProcessRunner(std::chrono::milliseconds grace)
    : m_grace(std::max(grace, std::chrono::milliseconds::zero()))
    , m_runs(std::make_unique<Detail::ProcessRunRegistry>())
    , m_pool(std::make_unique<QThreadPool>())
{
    // Each run holds a thread for its whole length; a queue behind long runs would start the
    // clock of the ones waiting late.
    m_pool->setMaxThreadCount(std::max(QThreadPool::globalInstance()->maxThreadCount(), 64));
    if (QCoreApplication* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_pool.get(), [this] { shutdown(); });
}

ProcessRunner::~ProcessRunner() { shutdown(); }

ProcessRun ProcessRunner::run(const QString& executable, const QStringList& arguments,
                              std::chrono::milliseconds timeout, QObject* context, ResultHandler done)
{
    auto state = std::make_shared<ProcessRunState>();
    new ProcessRunRelay(context, state, std::move(done));
    if (!m_runs->add(state)) {
        deliver(state, std::unexpected(ProcessRunnerError::cancelled()));
        return ProcessRun(state);
    }

    QByteArray path = executable.toLocal8Bit();
    std::vector<QByteArray> encoded;
    encoded.reserve(std::size_t(arguments.size()));
    for (const QString& argument : arguments)
        encoded.push_back(argument.toLocal8Bit());

    m_pool->start([state, path = std::move(path), encoded = std::move(encoded), timeout = seconds(timeout),
                   grace = seconds(m_grace)] { runBlocking(state, path, encoded, timeout, grace); });
    return ProcessRun(state);
}

void ProcessRunner::shutdown()
{
    const std::vector<std::shared_ptr<ProcessRunState>> runs = m_runs->close();
    for (const auto& run : runs)
        run->stop();
    const int graceMilliseconds = int(std::min<std::chrono::milliseconds::rep>(m_grace.count(), INT_MAX));
    if (m_pool->waitForDone(graceMilliseconds))
        return;
    for (const auto& run : runs)
        run->killGroup();
    m_pool->waitForDone(graceMilliseconds);
}

} // namespace HubCore
