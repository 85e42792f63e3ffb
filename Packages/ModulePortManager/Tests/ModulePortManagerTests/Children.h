/*
 * Starts real processes for tests and ends them with the object that holds them. The constructor
 * spawns the program and keeps its pid and, on request, the read end of a pipe on its standard
 * output. The queries look at the child with WNOWAIT, which leaves its status in place for reap or
 * the destructor to collect.
 */
#pragma once

#include <QByteArray>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <vector>

extern char** environ;

namespace PortTests {

// A child of the test, ended by pid (or by its own group) when it goes out of scope.
class Child {
public:
    struct Options {
        bool ownGroup = false;
        bool readStdout = false;
        // Joins this process group instead.
        pid_t group = 0;
    };

    Child(const QList<QByteArray>& argv, Options options)
    {
        // posix_spawn wants a null-terminated array of pointers. These point into the byte arrays
        // of argv, which live until the call is over.
        std::vector<char*> args;
        for (const QByteArray& arg : argv)
            args.push_back(const_cast<char*>(arg.constData()));
        args.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (options.ownGroup || options.group > 0) {
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            // Group 0 makes the child leader of a new group whose id is its own pid; the
            // destructor's kill of -m_pid relies on that.
            posix_spawnattr_setpgroup(&attributes, options.ownGroup ? 0 : options.group);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int out[2] = {-1, -1};
        // Both pipe ends close on exec, but the copy made by dup2 doesn't, so the program keeps
        // only its standard output.
        if (options.readStdout && ::pipe2(out, O_CLOEXEC) == 0)
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        pid_t pid = -1;
        if (posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ) == 0)
            m_pid = pid;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // While the parent held a write end, readLine could not see end of file after the child
        // exits.
        if (out[1] >= 0)
            ::close(out[1]);
        m_stdout = out[0];
        m_ownGroup = options.ownGroup;
    }
    ~Child()
    {
        if (m_stdout >= 0)
            ::close(m_stdout);
        // Once reaped, the pid may be given to another process, so it must not be signalled or
        // waited for again.
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_ownGroup ? -m_pid : m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return m_pid; }

    // One line of its output, waiting at most `milliseconds`.
    QByteArray readLine(int milliseconds = 20000)
    {
        QByteArray line;
        char c = 0;
        pollfd fd{m_stdout, POLLIN, 0};
        // Reading single bytes leaves whatever follows the line break in the pipe for the next
        // call. A timeout or end of file returns what has come so far.
        while (::poll(&fd, 1, milliseconds) == 1 && ::read(m_stdout, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Until it has exited, leaving it a zombie.
    void waitUnreaped() const
    {
        siginfo_t info{};
        ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT);
    }
    // Its wait status once it has ended.
    int reap()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return status;
    }
    // Still running (not ended, not reaped).
    bool isRunning() const
    {
        // With WNOHANG, waitid also returns 0 when the child has not exited. The zeroed si_pid
        // then stays 0, which tells the two cases apart.
        siginfo_t info{};
        return ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    bool m_ownGroup = false;
    bool m_reaped = false;
};

inline QList<QByteArray> sleeper() { return {"/bin/sleep", "600"}; }

} // namespace PortTests
