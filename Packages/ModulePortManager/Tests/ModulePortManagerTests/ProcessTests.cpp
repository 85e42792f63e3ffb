/*
 * Checks process inspection, signalling, protection rules and port descriptions, mostly against
 * real child processes instead of mocks. An inspector reads a child's identity, a pid together
 * with its start time, and the controller is then asked to signal that identity or a forged one.
 * Children are left running, left as zombies or reaped, because a pid means something different in
 * each state. The parser and the protection rules are also tested as tables of plain values, with
 * no process behind them.
 */
#include "Children.h"

#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Processes/ProcessInspector.h>
#include <ModulePortManager/Processes/ProcessProtection.h>
#include <ModulePortManager/Processes/ProcessStopper.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/sched.h>
#include <time.h>
#include <sys/syscall.h>

using namespace ModulePortManager;

namespace {

// Gives the same pid with another start time, as a reused pid would have. The shift is one clock
// tick at 100 ticks a second, so 560'000 becomes 570'000. Nothing carries into the seconds, but
// the result still differs from the real identity.
ProcessIdentity forged(ProcessIdentity identity)
{
    identity.startMicroseconds += 10'000;
    return identity;
}

} // namespace

TEST(ProcessInspector, statAfterTheLastParenthesis)
{
    // What follows the command name in a stat line: state S, parent 77 and, as the twentieth value
    // here, the start time of 123456 ticks.
    const QByteArray tail = " S 77 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 123456 0 0\n";
    struct Case {
        QByteArray contents;
        std::optional<char> state;
    };
    // The command name may itself hold spaces, parentheses and newlines, so only the last closing
    // parenthesis ends it. The refused inputs are a line cut short, a name without parentheses, a
    // negative parent, a start time too large for 64 bits and an empty read.
    const std::vector<Case> cases{
        {"4242 (node)" + tail, 'S'},
        {"4242 (a) (b c)" + tail, 'S'},
        {"4242 (new\nline) )" + tail, 'S'},
        {"4242 (short) S 77 1", std::nullopt},
        {"4242 node S 77" + tail, std::nullopt},
        {"4242 (x) S -77 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 123456", std::nullopt},
        {"4242 (x) S 77 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 99999999999999999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto stat = ProcessInspector::parseStat(c.contents);
        // Comparing optionals covers acceptance and refusal in one expectation; the other fields
        // are read only after a successful parse.
        EXPECT_EQ(stat ? std::optional(stat->state) : std::nullopt, c.state) << c.contents.constData();
        if (stat) {
            EXPECT_EQ(stat->parentPID, 77);
            EXPECT_EQ(stat->startTicks, 123456u);
        }
    }
    // At 100 ticks a second, 123456 ticks are 1234 whole seconds and 56 ticks over, and 56 times
    // 10'000 microseconds gives 560'000.
    EXPECT_EQ(ProcessInspector::identityFromTicks(9, 123456, 100), (ProcessIdentity{9, 1234, 560'000}));
}

TEST(ProcessInspector, identityAndLivenessOfRealChildren)
{
    const ProcessInspector inspector;
    PortTests::Child live(PortTests::sleeper(), {});
    const auto identity = inspector.identity(live.pid());
    ASSERT_TRUE(identity);
    EXPECT_TRUE(inspector.isAlive(*identity));
    EXPECT_FALSE(inspector.isAlive(forged(*identity))) << "another start time: a reused pid";
    EXPECT_EQ(inspector.parentPID(live.pid()), ::getpid());
    // The kernel reports the resolved file, so the expected path is made canonical too; /bin or
    // sleep itself may be a symbolic link.
    EXPECT_EQ(inspector.executablePath(live.pid()),
              QFile::encodeName(QFileInfo(QStringLiteral("/bin/sleep")).canonicalFilePath()));

    PortTests::Child zombie({"/bin/true"}, {});
    // The child has exited but is not yet reaped, so its pid stays taken and its stat entry can
    // still be read.
    zombie.waitUnreaped();
    const auto zombieIdentity = inspector.identity(zombie.pid());
    ASSERT_TRUE(zombieIdentity) << "a zombie still has its identity";
    EXPECT_FALSE(inspector.isAlive(*zombieIdentity));
    // A zombie has given up its memory, and with it the link to its executable.
    EXPECT_FALSE(inspector.executablePath(zombie.pid()));

    // Reaping frees the pid. The identity read earlier must now count as dead, and a fresh lookup
    // must find nothing.
    zombie.reap();
    EXPECT_FALSE(inspector.isAlive(*zombieIdentity));
    EXPECT_FALSE(inspector.identity(zombie.pid()));
    EXPECT_FALSE(inspector.identity(-3));
}

TEST(ProcessInspector, anExecutableThatWasDeletedKeepsThePathItWasStartedFrom)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("server"));
    // A private copy is run so that the file can be deleted without touching the system's own
    // program.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    PortTests::Child child({QFile::encodeName(copy), "600"}, {});
    const ProcessInspector inspector;
    ASSERT_EQ(inspector.executablePath(child.pid()), QFile::encodeName(copy));
    QFile::remove(copy);
    // Linux adds " (deleted)" to the executable link once the file is unlinked; the inspector must
    // return the path without that suffix.
    EXPECT_EQ(inspector.executablePath(child.pid()), QFile::encodeName(copy));
    EXPECT_TRUE(inspector.identity(child.pid()));
}

TEST(SystemProcessController, signalsOnlyTheIdentifiedLiveProcess)
{
    SystemProcessController controller;
    const ProcessInspector inspector;

    PortTests::Child target(PortTests::sleeper(), {});
    const ProcessIdentity identity = *inspector.identity(target.pid());
    // The pid is live and belongs to a child of this test, so only the start time can cause the
    // refusal.
    EXPECT_FALSE(controller.terminate(forged(identity)));
    EXPECT_FALSE(controller.forceKill(forged(identity)));
    EXPECT_TRUE(target.isRunning()) << "a forged identity is never signalled";

    EXPECT_TRUE(controller.terminate(identity));
    // The wait status tells which signal ended the child, which shows that terminate sends SIGTERM
    // and, further down, that forceKill sends SIGKILL.
    const int status = target.reap();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(controller.terminate(identity)) << "gone";

    PortTests::Child killed(PortTests::sleeper(), {});
    EXPECT_TRUE(controller.forceKill(*inspector.identity(killed.pid())));
    const int killStatus = killed.reap();
    EXPECT_TRUE(WIFSIGNALED(killStatus) && WTERMSIG(killStatus) == SIGKILL);

    PortTests::Child zombie({"/bin/true"}, {});
    zombie.waitUnreaped();
    // A zombie still has a matching identity, so the refusal has to come from the liveness check.
    EXPECT_FALSE(controller.terminate(*inspector.identity(zombie.pid())));

    const ProcessIdentity self = *inspector.identity(::getpid());
    // Refused targets are the test process itself, pid 0, which kill() takes as the caller's whole
    // process group, and pid 1 with both an invented and its real start time.
    for (const ProcessIdentity& refused :
         {self, ProcessIdentity{0, 0, 0}, ProcessIdentity{1, 0, 0}, *inspector.identity(1)})
        EXPECT_FALSE(controller.terminate(refused)) << refused.pid;
}

TEST(SystemProcessController, leavesTheRestOfTheGroupAlone)
{
    // A shell job: the listener and a sibling in one group.
    PortTests::Child leader(PortTests::sleeper(), {true});
    // The third option puts the sibling in the leader's group; the next assertion makes sure of
    // it, as the test would prove nothing with separate groups.
    PortTests::Child sibling(PortTests::sleeper(), {false, false, leader.pid()});
    ASSERT_EQ(::getpgid(sibling.pid()), leader.pid());
    SystemProcessController controller;
    EXPECT_TRUE(controller.terminate(*ProcessInspector().identity(leader.pid())));
    // Waiting for the leader's end first means the signal has been delivered before the sibling is
    // looked at.
    leader.reap();
    EXPECT_TRUE(sibling.isRunning());
}

// The pid is freed and taken by a new process between the first check and the signal.
TEST(SystemProcessController, aPidReusedAfterTheCheckIsNotSignalled)
{
    const ProcessInspector inspector;
    PortTests::Child old(PortTests::sleeper(), {});
    const ProcessIdentity identity = *inspector.identity(old.pid());
    pid_t reused = -1;
    // The callback runs between the check and the signal. It kills the old child, frees its pid
    // and starts another process under the same number.
    SystemProcessController controller(ProcessInspector(), [&](std::int32_t pid) {
        ::kill(pid, SIGKILL);
        // Until the old child is reaped its zombie holds the pid, and no new process could take
        // it.
        old.reap();
        // Start times count clock ticks: the new process must start at least one tick later,
        // as any real reuse does (the pid counter has to wrap first).
        const double hz = double(::sysconf(_SC_CLK_TCK));
        // Process start times count from boot, so the clock has to be the boot-time one and not
        // the wall clock.
        const auto ticksNow = [hz] {
            timespec now{};
            ::clock_gettime(CLOCK_BOOTTIME, &now);
            return std::uint64_t((double(now.tv_sec) + double(now.tv_nsec) / 1e9) * hz);
        };
        // Turns the identity back into ticks: 1234 seconds and 560'000 microseconds at 100 ticks a
        // second are 123400 + 56 = 123456.
        const std::uint64_t oldTicks = identity.startSeconds * std::uint64_t(hz)
                                       + identity.startMicroseconds * std::uint64_t(hz) / 1'000'000;
        while (ticksNow() < oldTicks + 2) {
        }
        // A new process with exactly that pid (needs CAP_SYS_ADMIN).
        pid_t wanted = pid;
        // With set_tid the kernel gives the child the wanted pid or fails. SIGCHLD as exit signal
        // lets the ordinary wait calls below collect it.
        clone_args args{};
        args.exit_signal = SIGCHLD;
        args.set_tid = reinterpret_cast<quint64>(&wanted);
        args.set_tid_size = 1;
        const long child = ::syscall(SYS_clone3, &args, sizeof args);
        if (child == 0) {
            // The child is a copy of the test process, so it must either become sleep or leave
            // through _exit; it must not return into the test.
            char* const argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("600"), nullptr};
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        // A failed clone gives -1, which cannot equal the old pid, so the test is skipped below
        // instead of failing where the privilege is lacking.
        reused = pid_t(child);
    });
    const bool sent = controller.terminate(identity);
    if (reused != identity.pid)
        GTEST_SKIP() << "could not place a process on a chosen pid here";
    EXPECT_FALSE(sent);
    // With WNOHANG, waitid succeeds and leaves si_pid at 0 while the child has not exited. A pid
    // here would mean that the replacement had died.
    siginfo_t info{};
    EXPECT_EQ(::waitid(P_PID, id_t(reused), &info, WEXITED | WNOHANG), 0);
    EXPECT_EQ(info.si_pid, 0) << "the new process was signalled";
    ::kill(reused, SIGKILL);
    ::waitpid(reused, nullptr, 0);
}

TEST(ProcessProtection, rules)
{
    const std::int32_t own = 500;
    const std::uint32_t user = 1000;
    const QByteArray tool = "/home/u/.local/bin/server";
    struct Case {
        std::int32_t pid;
        std::uint32_t uid;
        std::optional<QByteArray> path;
        bool isProtected;
        // Defaults to the ordinary user, so only the rows about other accounts need to name it.
        std::uint32_t ownUID = user;
    };
    // The first two rows are the allowed baseline and most others change one value of it. An
    // unknown path counts as protected. /usr/sbinx shows that a directory must match as a whole,
    // not as a bare text prefix. Sharing the owner's uid is not enough either: 999 run by 999 is
    // protected, while 0 run by 0 is not.
    const std::vector<Case> cases{
        {700, user, tool, false},
        {700, user, QByteArray("/usr/bin/node"), false},
        {1, user, tool, true},
        {0, user, tool, true},
        {own, user, tool, true},
        {700, 0, tool, true},
        {700, 1001, tool, true},
        {700, user, std::nullopt, true},
        {700, user, QByteArray("/usr/sbin/cupsd"), true},
        {700, user, QByteArray("/sbin/x"), true},
        {700, user, QByteArray("/usr/libexec/x"), true},
        {700, user, QByteArray("/usr/lib/systemd/x"), true},
        {700, user, QByteArray("/lib/systemd/x"), true},
        {700, user, QByteArray("/usr/sbinx"), false},
        // Run as root: system accounts stay protected, root's own tools do not.
        {700, 33, tool, true, 0},
        {700, 999, tool, true, 999},
        {700, 0, tool, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessProtection::isProtected(c.pid, c.uid, c.path, own, c.ownUID), c.isProtected)
            << c.pid << " " << c.uid << " " << c.path.value_or("none").constData() << " own uid " << c.ownUID;
}

TEST(PortMonitor, liveDescriptionOfRealProcesses)
{
    PortTests::Child child(PortTests::sleeper(), {});
    const auto uid = static_cast<std::uint32_t>(::getuid());
    // The entry goes in without an identity; liveDescription fills it in from the running process.
    const PortEntry live = PortMonitor::liveDescription({3000, {QStringLiteral("*")}, child.pid(), {}, uid});
    EXPECT_EQ(live.identity, ProcessInspector().identity(child.pid()));
    EXPECT_FALSE(live.isProtected);
    EXPECT_EQ(live.id(), QStringLiteral("%1:3000").arg(child.pid()));

    EXPECT_TRUE(PortMonitor::liveDescription({3000, {}, ::getpid(), {}, uid}).isProtected);
    // Same process and path as the unprotected entry above; only the owner differs.
    EXPECT_TRUE(PortMonitor::liveDescription({3000, {}, child.pid(), {}, uid + 1}).isProtected);

    // The number is kept because the entry below must name a pid that no longer exists.
    const pid_t gone = child.pid();
    ::kill(gone, SIGKILL);
    child.reap();
    const PortEntry exited = PortMonitor::liveDescription({3000, {}, gone, {}, uid});
    EXPECT_FALSE(exited.identity);
    // A process that cannot be identified any more falls on the protected side.
    EXPECT_TRUE(exited.isProtected);
    EXPECT_FALSE(exited.appName);

    // A socket only the kernel named.
    const PortEntry unread = PortMonitor::liveDescription(
        {9002, {QStringLiteral("*")}, 0, {}, 65534, QStringLiteral("nobody")});
    // Pid 0 stands for an unknown owner process here, so there is no identity to signal and the
    // entry has to be protected.
    EXPECT_TRUE(unread.isProtected);
    EXPECT_FALSE(unread.identity);
}

// A development server rebuilt while it runs: its executable reads "… (deleted)", which says
// nothing about whose it is. The path it was started from and its owner decide.
TEST(PortMonitor, aProcessWhoseProgramWasDeletedIsJudgedByItsOriginalPath)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("devserver"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    PortTests::Child child({QFile::encodeName(copy), "600"}, {});
    ASSERT_EQ(ProcessInspector().executablePath(child.pid()), QFile::encodeName(copy));
    ASSERT_TRUE(QFile::remove(copy));

    const auto uid = static_cast<std::uint32_t>(::getuid());
    const PortEntry own = PortMonitor::liveDescription({9200, {QStringLiteral("*")}, child.pid(), {}, uid});
    EXPECT_FALSE(own.isProtected) << "the user's own rebuilt server";
    EXPECT_TRUE(PortMonitor::liveDescription({9200, {QStringLiteral("*")}, child.pid(), {}, uid + 1}).isProtected)
        << "another account's stays protected";
    // Checks the rule alone, with no such process running: the system path protects even when the
    // owner's uid matches.
    EXPECT_TRUE(ProcessProtection::isProtected(700, uid, QByteArray("/usr/sbin/sshd"), 500, uid))
        << "a system program replaced by an upgrade keeps its system path";
}
