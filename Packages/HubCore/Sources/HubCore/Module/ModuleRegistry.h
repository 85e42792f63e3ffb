#pragma once

#include <HubCore/Module/HubModule.h>
#include <HubCore/Platform/Completion.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace HubCore {

// The modules in registration order with their stored switches. Each module has one chain of
// lifecycle steps: a start or stop begins only after the step queued before it has finished.
class ModuleRegistry : public QObject {
    Q_OBJECT
public:
    // Reads every switch once; writes nothing and starts nothing. `runningSystem` is the
    // system's version the modules' requirements are compared with; none on Linux.
    ModuleRegistry(std::vector<std::unique_ptr<HubModule>> modules, UserDefaults& defaults,
                   std::optional<OperatingSystemVersion> runningSystem = std::nullopt, QObject* parent = nullptr);
    ~ModuleRegistry() override;

    static QString defaultsKey(const QString& moduleID);

    const std::vector<HubModule*>& modules() const { return m_moduleList; }
    const QSet<QString>& enabledModuleIDs() const { return m_enabledModuleIDs; }
    std::vector<HubModule*> enabledModules() const;
    HubModule* module(const QString& moduleID) const;
    bool isEnabled(const QString& moduleID) const { return m_enabledModuleIDs.contains(moduleID); }
    // Whether `module` can run on this system; an unsupported one is never turned on.
    bool isSupported(const HubModule& module) const { return module.isSupportedOn(m_runningSystem); }

    // The queued step, or none when nothing changed (unknown id, no change, unsupported module).
    // enabledModuleIDsChanged() is emitted once the switch is stored and its step queued.
    TaskHandle setEnabled(bool enabled, const QString& moduleID);

    // Queues a start (or stop) for every enabled module first, then waits for them in order.
    void startEnabledModules(std::function<void()> done = {});
    void stopAllModules(std::function<void()> done = {});
    // Calls `done` once the module has finished its most recent step (starting it when it is
    // enabled and has had none).
    void waitUntilReady(const QString& moduleID, std::function<void()> done);

Q_SIGNALS:
    void enabledModuleIDsChanged();

private:
    TaskHandle enqueueLifecycle(HubModule* module, bool start);

    std::vector<std::unique_ptr<HubModule>> m_modules;
    std::vector<HubModule*> m_moduleList;
    UserDefaults& m_defaults;
    std::optional<OperatingSystemVersion> m_runningSystem;
    QSet<QString> m_enabledModuleIDs;
    QHash<QString, TaskHandle> m_lifecycleTasks;
};

} // namespace HubCore
