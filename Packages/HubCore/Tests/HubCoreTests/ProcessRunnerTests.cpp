/*
 * Runs real shell scripts and system programs through the process runner and checks the answer,
 * its timing and what becomes of the processes. A test starts a run with a context object and a
 * callback, then spins an event loop until the callback, a file created by the child or a safety
 * timer ends the wait. Scripts write their pids to files in a temporary folder, so that a test can
 * look for survivors after a timeout, a cancel, a shutdown or the application's quit. Process ends
 * are observed through the kernel, independently of the runner's own answer.
 */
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
#include <chrono>
#include <optional>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace std::chrono_literals;
using HubCore::ProcessOutput;
using HubCore::ProcessResult;
using HubCore::ProcessRun;
using HubCore::ProcessRunner;
using HubCore::ProcessRunnerError;
using HubCore::Termination;
using std::chrono::milliseconds;

namespace {

// Waiting here is on real process events; the timer only keeps a broken runner from hanging the suite.
constexpr int safetyMilliseconds = 15000;

// An empty result means that no answer came before the safety timer, which is why callers assert
// on it before they look inside. The result itself then holds either an output or an error.
struct Outcome {
    std::optional<ProcessResult> result;
    double seconds = 0;
    bool onContextThread = false;
};

// Turns the asynchronous run into a blocking call. The callback writes into locals by reference,
// which works because this function does not return before the loop has ended.
Outcome runAndWait(const QString& program, const QStringList& arguments, milliseconds timeout,
                   milliseconds grace = 300ms, const std::function<void(ProcessRun&)>& whileRunning = {})
{
    Outcome outcome;
    ProcessRunner runner(grace);
    QObject context;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    ProcessRun run = runner.run(program, arguments, timeout, &context, [&](ProcessResult result) {
        outcome.result = std::move(result);
        outcome.seconds = double(clock.elapsed()) / 1000.0;
        outcome.onContextThread = QThread::currentThread() == context.thread();
        loop.quit();
    });
    // This runs before the loop has started, so a cancel given here comes as early as a caller can
    // make it.
    if (whileRunning)
        whileRunning(run);
    QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
    // A quit sent to a loop that is not yet running is lost. If the answer were already here, exec
    // would sit until the safety timer fired.
    if (!outcome.result)
        loop.exec();
    return outcome;
}

QString shell() { return QStringLiteral("/bin/sh"); }

// Runs `then` once `path` exists; the child creates it to say where it has got to.
void whenFileAppears(const QString& path, QEventLoop& loop, const std::function<void()>& then)
{
    // The folder is watched because the file does not exist yet and a missing path cannot be
    // watched. The loop owns the watcher, so the watch ends with the loop.
    auto* watcher = new QFileSystemWatcher(QStringList{QFileInfo(path).absolutePath()}, &loop);
    auto check = [path, then, watcher] {
        // A folder can change several times after the file has appeared, for example when a
        // temporary file is renamed. The flag lives on the watcher, so that every copy of the
        // lambda shares it and the action runs once.
        if (QFile::exists(path) && !watcher->property("fired").toBool()) {
            watcher->setProperty("fired", true);
            then();
        }
    };
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, check);
    // The file may have been created before the watch was in place, and then no change would be
    // signalled for it.
    check();
}

// True once process `pid` (not our child) has ended, waiting for it on its pidfd.
bool endsWithin(pid_t pid, int milliseconds)
{
    // waitpid works only for one's own children, while a pidfd can be opened for other processes
    // too. ESRCH means that the process has already ended and been reaped, which counts as
    // success.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd < 0)
        return errno == ESRCH;
    pollfd entry{int(fd), POLLIN, 0};
    // A pidfd becomes readable when its process ends. On a timeout poll returns 0 and the answer
    // is false.
    const int ready = ::poll(&entry, 1, milliseconds);
    ::close(int(fd));
    return ready == 1;
}

// True once `pid` is gone and reaped: not even a zombie holds the number.
bool isGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Gives -1 for a missing, empty or malformed file, so callers must check for a positive value
// before using it. Handing -1 to kill would address every process it may signal, and 0 the
// caller's own group.
pid_t readPid(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // The trim removes the newline that echo writes after the number.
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
    // Status 9 and signal 9 both carry the number 9, so only the termination tells them apart. In
    // the UTF-8 row the shell's printf turns \377 into the single byte 0xFF, which is not valid
    // UTF-8 and must arrive as U+FFFD between a and b.
    const Row rows[] = {
        {"failure is not an error",
         shell(),
         {"-c", "printf out; printf 'went wrong' >&2; exit 1"},
         {1, "out", "went wrong"}},
        {"success", shell(), {"-c", "printf done"}, {0, "done", ""}},
        {"exit status 9", shell(), {"-c", "exit 9"}, {9, "", "", Termination::exited}},
        {"killed by signal 9", shell(), {"-c", "kill -9 $$"}, {9, "", "", Termination::signalled}},
        {"invalid UTF-8 becomes replacement", shell(), {"-c", "printf 'a\\377b'"}, {0, QStringLiteral("a\uFFFDb"), ""}},
        {"arguments reach the child as they are",
         QStringLiteral("/bin/echo"),
         {"$HOME", "*", "a b;c"},
         {0, "$HOME * a b;c\n", ""}},
        {"standard input is empty", QStringLiteral("/bin/cat"), {}, {0, "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No row comes near the 10 seconds unless something blocks, such as cat waiting on an
        // input that is never closed.
        const Outcome outcome = runAndWait(row.program, row.arguments, 10s);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_TRUE(outcome.result->has_value()) << int(outcome.result->error().kind);
        EXPECT_EQ(**outcome.result, row.expected);
        // Exit code 0 alone is not enough for success; the child must also have exited by itself.
        EXPECT_EQ((*outcome.result)->succeeded(),
                  row.expected.exitCode == 0 && row.expected.termination == Termination::exited);
        EXPECT_TRUE(outcome.onContextThread);
    }
}

TEST(ProcessRunner, failsToLaunchWithTheSystemsDescription)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString notExecutable = dir.filePath("plain.txt");
    QFile file(notExecutable);
    // A file created this way gets no execute permission, so launching it must fail with EACCES
    // although its first line names an interpreter.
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
        const Outcome outcome = runAndWait(row.program, {}, 5s);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_FALSE(outcome.result->has_value());
        // The whole error is compared, so both its kind and the system's text for the errno value
        // must match.
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::launchFailed(qt_error_string(row.error)));
    }
}

TEST(ProcessRunner, timesOutAndStopsTheWholeGroup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ignored signal stays ignored in the processes a shell starts. In the second row the sleep
    // therefore disregards SIGTERM as well, and only SIGKILL can end the two before the 30 seconds
    // are over.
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
        // The argument after the script becomes $0, so the pid file arrives as $1. A limit of 300
        // ms and a grace of 300 ms put the answer at roughly 0.6 seconds when SIGTERM is ignored.
        const Outcome outcome = runAndWait(shell(), {"-c", row.script, "sh", pidFile}, 300ms, 300ms);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_FALSE(outcome.result->has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::timedOut());
        // The lower bound sits just under the 0.3 second limit and shows that the child was not
        // stopped early. The upper one is far below the 30 seconds of the sleep.
        EXPECT_GE(outcome.seconds, 0.29);
        EXPECT_LT(outcome.seconds, 3.0);
        const pid_t grandchild = readPid(pidFile);
        ASSERT_GT(grandchild, 0);
        // Stopping only the shell would leave the sleep running as an orphan, and this wait would
        // then run out.
        EXPECT_TRUE(endsWithin(grandchild, 3000));
    }
}

// The shell exits at once with status 3, but the background sleep inherits its standard output and
// keeps the pipe open. A runner that waited for end of file would report a timeout or take 30
// seconds. The expected answer is the child's own status with what it had printed, and the sleep
// must still be ended.
TEST(ProcessRunner, answersAChildThatEndedInTimeWithoutWaitingForWhatHoldsItsPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath("grandchild");
    const Outcome outcome = runAndWait(
        shell(), {"-c", "sleep 30 & echo $! > \"$1\"; echo started; exit 3", "sh", pidFile}, 500ms, 300ms);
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
        // The cancel is given straight after run returns, and the answer must be an error even if
        // the program never got started.
        const Outcome outcome = runAndWait(QStringLiteral("/bin/sleep"), {"30"}, 10s, 300ms,
                                           [](ProcessRun& run) { run.cancel(); });
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::cancelled());
        EXPECT_LT(outcome.seconds, 3.0);
    }

    SCOPED_TRACE("while it runs");
    {
        const QString ready = dir.filePath("ready");
        // The rename makes the file appear with its content complete, so whoever sees it can read
        // a whole pid. exec then replaces the shell with sleep under the same pid.
        const QString script = "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30";
        Outcome outcome;
        ProcessRunner runner(300ms);
        QObject context;
        QEventLoop loop;
        ProcessRun run = runner.run(shell(), {"-c", script, "sh", ready}, 10s, &context, [&](ProcessResult result) {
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
        // A shell runs its trap only once the current foreground command has finished, so the
        // short sleeps keep the reaction to SIGTERM quick.
        const QString script = "trap 'touch \"$1\"' TERM; while :; do sleep 0.05; done";
        Outcome outcome;
        // The long grace leaves time for the file to be noticed and the cancel to arrive before
        // the runner resorts to SIGKILL. The limit of 200 ms has passed by then, yet the answer
        // must be cancelled and not timed out.
        ProcessRunner runner(2s);
        QObject context;
        QEventLoop loop;
        ProcessRun run = runner.run(shell(), {"-c", script, "sh", termed}, 200ms, &context, [&](ProcessResult result) {
            outcome.result = std::move(result);
            loop.quit();
        });
        whenFileAppears(termed, loop, [&] { run.cancel(); });
        QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(outcome.result.has_value());
        EXPECT_EQ(outcome.result->error(), ProcessRunnerError::cancelled());
    }
}

// The runner and the run handle both outlive the wait for the child's end, so neither of their
// destructors can be what stopped it. Only the deleted context is left as the cause.
TEST(ProcessRunner, destroyingTheContextCancelsWithoutAnswering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ready = dir.filePath("ready");
    const QString script = "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30";
    bool answered = false;
    ProcessRunner runner(300ms);
    QEventLoop loop;
    // It lives on the heap so that it can be destroyed in the middle of the run. The watcher
    // belongs to the loop and survives the deletion.
    auto* context = new QObject;
    ProcessRun run = runner.run(shell(), {"-c", script, "sh", ready}, 10s, context,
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
    // An answer that had been queued in spite of the deletion would be delivered here and set the
    // flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(ProcessRunner, readsLargeOutputsOnBothStreamsCompletely)
{
    // Standard error first: a runner that read only standard output to its end would block here.
    const QString script = "yes e | head -c 3000000 >&2; yes o | head -c 3000000";
    // Three million bytes are far more than a pipe holds, so the writer blocks on either stream
    // unless the runner keeps reading it.
    const Outcome outcome = runAndWait(shell(), {"-c", script}, 10s);
    ASSERT_TRUE(outcome.result.has_value());
    ASSERT_TRUE(outcome.result->has_value());
    const ProcessOutput& output = **outcome.result;
    EXPECT_TRUE(output.succeeded());
    EXPECT_EQ(output.standardOutput.size(), 3000000);
    EXPECT_EQ(output.standardError.size(), 3000000);
    EXPECT_FALSE(output.truncated());
    EXPECT_TRUE(output.standardOutput.startsWith("o\no\n"));
    EXPECT_TRUE(output.standardError.startsWith("e\ne\n"));
}

namespace {

// Peak resident memory of this process in bytes since the last reset; -1 when unreadable.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line looks like "VmHWM: 1234 kB". Cutting off the six characters of the label and
        // trimming leaves "1234 kB", whose first word times 1024 gives 1263616 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Lowers the peak to what is resident now; false where the kernel does not allow it, and
// under AddressSanitizer, whose quarantine keeps every freed buffer resident.
bool resetPeakResident()
{
#if defined(__SANITIZE_ADDRESS__)
    // The caller then skips its memory check and keeps the others.
    return false;
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

TEST(ProcessRunner, cutsAStreamAtTheBoundDrainsTheRestAndSaysSo)
{
    const qsizetype limit = ProcessRunner::outputLimit;
    struct Row {
        const char* name;
        qsizetype written;
        bool truncated;
    };
    // The first two rows pin the edge: a stream of exactly the bound is complete, and a single
    // byte more marks it as cut.
    const Row rows[] = {
        {"exactly the bound", limit, false},
        {"one byte past it", limit + 1, true},
        {"far past it", 100'000'000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // head's status on standard error says whether all it wrote was read.
        const QString script = QStringLiteral("yes o | head -c %1; echo $? >&2").arg(row.written);
        // The peak is lowered before each row; otherwise the high mark of an earlier row would
        // hide the growth caused by this one.
        const bool measured = resetPeakResident();
        const qint64 before = peakResidentBytes();
        const Outcome outcome = runAndWait(shell(), {"-c", script}, 30s);
        ASSERT_TRUE(outcome.result.has_value());
        ASSERT_TRUE(outcome.result->has_value());
        const ProcessOutput& output = **outcome.result;
        EXPECT_EQ(output.termination, Termination::exited);
        EXPECT_EQ(output.exitCode, 0);
        // Closing the pipe at the bound would end head by SIGPIPE, and the shell would report 141
        // instead of 0. The rest therefore has to be read and dropped.
        EXPECT_EQ(output.standardError, "0\n");
        EXPECT_EQ(output.standardOutput.size(), std::min(row.written, limit));
        EXPECT_TRUE(output.standardOutput.startsWith("o\no\n"));
        EXPECT_EQ(output.standardOutputTruncated, row.truncated);
        EXPECT_FALSE(output.standardErrorTruncated);
        EXPECT_EQ(output.truncated(), row.truncated);
        // The allowance is one part for the bytes and two for the UTF-16 text, hence three times
        // the bound, plus 32 MiB.
        if (measured && before > 0) {
            // The kept bytes and their text (two bytes a character), with room for the rest.
            EXPECT_LT(peakResidentBytes() - before, 3 * limit + (qsizetype(32) << 20));
        }
    }
}

TEST(ProcessRunner, shutdownEndsEveryChildAndStartsNoMore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The grandchild's file is put in place last and by a rename, so once it appears both pids can
    // be read. The second script ignores SIGTERM, and its sleep inherits that, so shutdown has to
    // go as far as SIGKILL.
    struct Row {
        const char* name;
        QString script;
    };
    // Each writes its own pid and then that of a grandchild in its group.
    const Row rows[] = {
        {"ends on SIGTERM", "echo $$ > \"$1\"; sleep 30 & echo $! > \"$2.tmp\"; mv \"$2.tmp\" \"$2\"; wait"},
        {"ignores SIGTERM",
         "trap '' TERM; echo $$ > \"$1\"; sleep 30 & echo $! > \"$2.tmp\"; mv \"$2.tmp\" \"$2\"; wait; wait"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString stem = dir.filePath(QString::fromLatin1(row.name).replace(' ', '-'));
        const QString childFile = stem + ".child";
        const QString grandchildFile = stem + ".grandchild";
        ProcessRunner runner(300ms);
        std::optional<ProcessResult> answer;
        QObject context;
        QEventLoop loop;
        // The limit of 30 seconds is far off, so the end of these processes can only come from the
        // shutdown.
        ProcessRun run = runner.run(shell(), {"-c", row.script, "sh", childFile, grandchildFile}, 30s, &context,
                                    [&](ProcessResult result) { answer = std::move(result); });
        whenFileAppears(grandchildFile, loop, [&] { loop.quit(); });
        QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        const pid_t child = readPid(childFile);
        const pid_t grandchild = readPid(grandchildFile);
        ASSERT_GT(child, 0);
        ASSERT_GT(grandchild, 0);

        QElapsedTimer clock;
        clock.start();
        // This call has to block until the child is reaped: the check after it looks once and does
        // not wait.
        runner.shutdown();
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_TRUE(isGone(child)) << "the child is reaped when shutdown returns";
        // The grandchild is reaped by whichever process inherits it, not by the runner, so it may
        // linger as a zombie. The pidfd reports its end all the same.
        EXPECT_TRUE(endsWithin(grandchild, 1000)) << "its group ended with it";
        // No event loop is running at this point, so an answer queued for the context needs this
        // call to be delivered.
        QCoreApplication::processEvents();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->error(), ProcessRunnerError::cancelled());

        const QString late = stem + ".late";
        std::optional<ProcessResult> lateAnswer;
        // The same runner is used again after its shutdown. The answer must still come, as
        // cancelled, but through the event loop and not from within run, so callers meet one order
        // of events in both cases.
        ProcessRun lateRun = runner.run(shell(), {"-c", "touch \"$1\"", "sh", late}, 10s, &context,
                                        [&](ProcessResult result) { lateAnswer = std::move(result); });
        EXPECT_FALSE(lateAnswer.has_value()) << "answered inside the call";
        QCoreApplication::processEvents();
        ASSERT_TRUE(lateAnswer.has_value());
        EXPECT_EQ(lateAnswer->error(), ProcessRunnerError::cancelled());
        // The script's only action is to create this file, so its absence shows that the child was
        // not started.
        EXPECT_FALSE(QFile::exists(late));
    }
}

TEST(ProcessRunner, quittingTheApplicationEndsEveryChild)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ready = dir.filePath("ready");
    // The shell ignores SIGTERM and loops for ever, so it would outlive the application unless it
    // is killed.
    const QString script = "trap '' TERM; echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; while :; do sleep 0.05; done";
    ProcessRunner runner(300ms);
    QObject context;
    // The answer does not matter here; the test looks only at the child's pid.
    ProcessRun run = runner.run(shell(), {"-c", script, "sh", ready}, 30s, &context, [](ProcessResult) {});
    QEventLoop loop;
    whenFileAppears(ready, loop, [&] { loop.quit(); });
    QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const pid_t child = readPid(ready);
    ASSERT_GT(child, 0);

    // The application's own quit path: its event loop ends and it announces that it will quit.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    // The quit is posted through a timer because it has an effect only once this loop is running.
    // The runner is still alive when exec returns, so the child must have been ended and reaped by
    // the quit itself and not by the runner's destructor.
    QCoreApplication::exec();
    EXPECT_TRUE(isGone(child));
}
