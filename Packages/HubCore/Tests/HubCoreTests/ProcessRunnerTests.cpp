#include <HubCore/Process/ProcessRunner.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using HubCore::ProcessOutput;
using HubCore::ProcessResult;
using HubCore::ProcessRun;
using HubCore::ProcessRunnerError;
namespace ProcessRunner = HubCore::ProcessRunner;

namespace {

// Waiting here is on real process events; the timer only keeps a broken runner from hanging the suite.
constexpr int safetyMilliseconds = 15000;

struct Outcome {
    std::optional<ProcessResult> result;
    double seconds = 0;
    bool onContextThread = false;
};

Outcome runAndWait(const QString& program, const QStringList& arguments, double timeout, double grace = 0.3,
                   const std::function<void(ProcessRun&)>& whileRunning = {})
{
    Outcome outcome;
    QObject context;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    ProcessRun run = ProcessRunner::run(
        program, arguments, timeout, &context,
        [&](ProcessResult result) {
            outcome.result = std::move(result);
            outcome.seconds = double(clock.elapsed()) / 1000.0;
            outcome.onContextThread = QThread::currentThread() == context.thread();
            loop.quit();
        },
        grace);
    if (whileRunning)
        whileRunning(run);
    QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
    if (!outcome.result)
        loop.exec();
    return outcome;
}

QString shell() { return QStringLiteral("/bin/sh"); }

// Runs `then` once `path` exists; the child creates it to say where it has got to.
void whenFileAppears(const QString& path, QEventLoop& loop, const std::function<void()>& then)
{
    auto* watcher = new QFileSystemWatcher(QStringList{QFileInfo(path).absolutePath()}, &loop);
    auto check = [path, then, watcher] {
        if (QFile::exists(path) && !watcher->property("fired").toBool()) {
            watcher->setProperty("fired", true);
            then();
        }
    };
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, check);
    check();
}

// True once process `pid` (not our child) has ended, waiting for it on its pidfd.
bool endsWithin(pid_t pid, int milliseconds)
{
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0)
        return errno == ESRCH;
    pollfd entry{int(fd), POLLIN, 0};
    const int ready = ::poll(&entry, 1, milliseconds);
    ::close(int(fd));
    return ready == 1;
}

pid_t readPid(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const int pid = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    return ok && pid > 1 ? pid_t(pid) : -1;
}

} // namespace

TEST(ProcessRunner, answersWhatTheChildLeftBehind)
{
    struct Row {
        const char* name;
        QString program;
        QStringList arguments;
        ProcessOutput expected;
    };
    const Row rows[] = {
        {"failure is not an error", shell(), {"-c", "printf out; printf 'went wrong' >&2; exit 1"}, {1, "out", "went wrong"}},
        {"success", shell(), {"-c", "printf done"}, {0, "done", ""}},
        {"signal number as exit code", shell(), {"-c", "kill -9 $$"}, {9, "", ""}},
        {"invalid UTF-8 becomes replacement", shell(), {"-c", "printf 'a\\377b'"}, {0, QStringLiteral("a\uFFFDb"), ""}},
        {"arguments reach the child as they are", QStringLiteral("/bin/echo"), {"$HOME", "*", "a b;c"}, {0, "$HOME * a b;c\n", ""}},
        {"standard input is empty", QStringLiteral("/bin/cat"), {}, {0, "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = runAndWait(row.program, row.arguments, 10);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_TRUE(outcome.result->has_value()) << int(outcome.result->error().kind);
        EXPECT_EQ(**outcome.result, row.expected);
        EXPECT_EQ((*outcome.result)->succeeded(), row.expected.exitCode == 0);
        EXPECT_TRUE(outcome.onContextThread);
    }
}

TEST(ProcessRunner, failsToLaunchWithTheSystemsDescription)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = dir.filePath("plain.txt");
    QFile file(notExecutable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hi\n");
    file.close();

    struct Row {
        const char* name;
        QString program;
        int error;
    };
    const Row rows[] = {
        {"missing file", dir.filePath("missing"), ENOENT},
        {"not executable", notExecutable, EACCES},
        {"not looked up on PATH", QStringLiteral("sh"), ENOENT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = runAndWait(row.program, {}, 5);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_FALSE(outcome.result->has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::launchFailed(qt_error_string(row.error)));
    }
}

TEST(ProcessRunner, timesOutAndStopsTheWholeGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        QString script;
    };
    // Each writes the pid of a grandchild that would outlive the limit by far.
    const Row rows[] = {
        {"ends on SIGTERM", "sleep 30 & echo $! > \"$1\"; wait"},
        {"ignores SIGTERM", "trap '' TERM; sleep 30 & echo $! > \"$1\"; wait; wait"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString pidFile = dir.filePath(QString::fromLatin1(row.name).replace(' ', '-'));
        const Outcome outcome = runAndWait(shell(), {"-c", row.script, "sh", pidFile}, 0.3, 0.3);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_FALSE(outcome.result->has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::timedOut());
        EXPECT_GE(outcome.seconds, 0.29);
        EXPECT_LT(outcome.seconds, 3.0);
        const pid_t grandchild = readPid(pidFile);
        ASSERT_GT(grandchild, 0);
        EXPECT_TRUE(endsWithin(grandchild, 3000));
    }
}

TEST(ProcessRunner, answersAChildThatEndedInTimeWithoutWaitingForWhatHoldsItsPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath("grandchild");
    const Outcome outcome =
        runAndWait(shell(), {"-c", "sleep 30 & echo $! > \"$1\"; echo started; exit 3", "sh", pidFile}, 0.5, 0.3);
    ASSERT_TRUE(outcome.result.has_value());
    ASSERT_TRUE(outcome.result->has_value());
    EXPECT_EQ(**outcome.result, (ProcessOutput{3, "started\n", ""}));
    EXPECT_LT(outcome.seconds, 3.0);
    const pid_t grandchild = readPid(pidFile);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(endsWithin(grandchild, 3000));
}

TEST(ProcessRunner, cancellingTerminatesTheChildAndAnswersCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    SCOPED_TRACE("before the child exists");
    {
        const Outcome outcome = runAndWait(QStringLiteral("/bin/sleep"), {"30"}, 10, 0.3, [](ProcessRun& run) { run.cancel(); });
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::cancelled());
        EXPECT_LT(outcome.seconds, 3.0);
    }

    SCOPED_TRACE("while it runs");
    {
        const QString ready = dir.filePath("ready");
        const QString script = "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30";
        Outcome outcome;
        QObject context;
        QEventLoop loop;
        ProcessRun run = ProcessRunner::run(shell(), {"-c", script, "sh", ready}, 10, &context, [&](ProcessResult result) {
            outcome.result = std::move(result);
            loop.quit();
        });
        whenFileAppears(ready, loop, [&] { run.cancel(); });
        QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::cancelled());
    }

    SCOPED_TRACE("after the limit ran out, during the grace");
    {
        // The child notes the timeout's SIGTERM and carries on; cancelling then still wins.
        const QString termed = dir.filePath("termed");
        const QString script = "trap 'touch \"$1\"' TERM; while :; do sleep 0.05; done";
        Outcome outcome;
        QObject context;
        QEventLoop loop;
        ProcessRun run = ProcessRunner::run(
            shell(), {"-c", script, "sh", termed}, 0.2, &context,
            [&](ProcessResult result) {
                outcome.result = std::move(result);
                loop.quit();
            },
            2.0);
        whenFileAppears(termed, loop, [&] { run.cancel(); });
        QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::cancelled());
    }
}

TEST(ProcessRunner, destroyingTheContextCancelsWithoutAnswering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ready = dir.filePath("ready");
    const QString script = "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30";
    bool answered = false;
    QEventLoop loop;
    auto* context = new QObject;
    ProcessRun run = ProcessRunner::run(shell(), {"-c", script, "sh", ready}, 10, context,
                                        [&](ProcessResult) { answered = true; });
    whenFileAppears(ready, loop, [&] {
        delete context;
        loop.quit();
    });
    QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const pid_t child = readPid(ready);
    ASSERT_GT(child, 0);
    // Not our child: the worker reaps it, so its pidfd reports the end.
    EXPECT_TRUE(endsWithin(child, 3000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(ProcessRunner, readsLargeOutputsOnBothStreamsAndKeepsTheCap)
{
    // Standard error first: a runner that read only standard output to its end would block here.
    const QString script = "yes e | head -c 3000000 >&2; yes o | head -c 3000000";
    const Outcome outcome = runAndWait(shell(), {"-c", script}, 10);
    ASSERT_TRUE(outcome.result.has_value());
    ASSERT_TRUE(outcome.result->has_value());
    const ProcessOutput& output = **outcome.result;
    EXPECT_EQ(output.exitCode, 0);
    EXPECT_EQ(output.standardOutput.size(), ProcessRunner::outputLimit);
    EXPECT_EQ(output.standardError.size(), ProcessRunner::outputLimit);
    EXPECT_TRUE(output.standardOutput.startsWith("o\no\n"));
    EXPECT_TRUE(output.standardError.startsWith("e\ne\n"));
}
