#pragma once

#include <ModulePortManager/Processes/ProcessInspector.h>

#include <functional>

namespace ModulePortManager {

// Liveness and signals of one identified process.
class ProcessControlling {
public:
    virtual ~ProcessControlling() = default;
    virtual bool isAlive(const ProcessIdentity& identity) const = 0;
    // True when SIGTERM was delivered.
    virtual bool terminate(const ProcessIdentity& identity) = 0;
    // True when SIGKILL was delivered.
    virtual bool forceKill(const ProcessIdentity& identity) = 0;
};

// Signals the one process an identity names, never its group (which may be the user's shell
// job), and never pid 0 or 1 or this process. The process is pinned with a pidfd and its start
// time checked again through it, so a pid reused after the first check gets nothing. Main thread.
class SystemProcessController : public ProcessControlling {
public:
    // `afterLivenessCheck` runs between the first liveness check and opening the pidfd; tests
    // reuse the pid there.
    explicit SystemProcessController(ProcessInspector inspector = ProcessInspector(),
                                     std::function<void(std::int32_t pid)> afterLivenessCheck = {});

    bool isAlive(const ProcessIdentity& identity) const override;
    bool terminate(const ProcessIdentity& identity) override;
    bool forceKill(const ProcessIdentity& identity) override;

private:
    bool send(const ProcessIdentity& identity, int signal);

    ProcessInspector m_inspector;
    std::function<void(std::int32_t)> m_afterLivenessCheck;
};

} // namespace ModulePortManager
