/*
 * Sends SIGTERM or SIGKILL to one identified process through a pidfd. terminate() and forceKill()
 * share send(), which checks liveness, opens the descriptor and checks again before signalling.
 * That order matters: only a check made after opening shows that the descriptor belongs to the
 * identified process.
 */
#include <ModulePortManager/Processes/ProcessStopper.h>

#include <csignal>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}
#include <unistd.h>

namespace ModulePortManager {

SystemProcessController::SystemProcessController(ProcessInspector inspector,
                                                 std::function<void(std::int32_t)> afterLivenessCheck)
    : m_inspector(std::move(inspector))
    , m_afterLivenessCheck(std::move(afterLivenessCheck))
{
}

bool SystemProcessController::isAlive(const ProcessIdentity& identity) const { return m_inspector.isAlive(identity); }

bool SystemProcessController::terminate(const ProcessIdentity& identity) { return send(identity, SIGTERM); }

bool SystemProcessController::forceKill(const ProcessIdentity& identity) { return send(identity, SIGKILL); }

bool SystemProcessController::send(const ProcessIdentity& identity, int signal)
{
    if (identity.pid < 2 || identity.pid == ::getpid() || !m_inspector.isAlive(identity))
        return false;
    if (m_afterLivenessCheck)
        m_afterLivenessCheck(identity.pid);
    const int fd = ::pidfd_open(identity.pid, 0);
    if (fd < 0)
        return false;
    // The pidfd holds whichever process has the pid now; only the one identified is signalled.
    const bool sent = m_inspector.isAlive(identity) && ::pidfd_send_signal(fd, signal, nullptr, 0) == 0;
    ::close(fd);
    // False covers a process already gone as well as a refused signal. True means the signal was
    // sent, not that the process has ended.
    return sent;
}

} // namespace ModulePortManager
