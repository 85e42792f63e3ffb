/*
 * Keeps the enabled set, each module's own flag and the stored switch in agreement, and runs each
 * module's starts and stops one after another. The constructor restores the switches without
 * starting anything; the later calls queue their steps through enqueueLifecycle. The registry owns
 * the modules and hands out raw pointers, which must not be used after it is gone.
 */
#include <HubCore/Module/ModuleRegistry.h>

namespace HubCore {

ModuleRegistry::ModuleRegistry(std::vector<std::unique_ptr<HubModule>> modules, UserDefaults& defaults,
                               std::optional<OperatingSystemVersion> runningSystem, QObject* parent)
    : QObject(parent)
    , m_modules(std::move(modules))
    , m_defaults(defaults)
    , m_runningSystem(runningSystem)
{
    for (const auto& module : m_modules) {
        m_moduleList.push_back(module.get());
        const bool stored = m_defaults.boolValue(defaultsKey(module->id())).value_or(false);
        // A switch stored as on for an unsupported module is left in the defaults, so the module
        // comes back on once the system meets its requirement.
        const bool enabled = stored && isSupported(*module);
        module->setEnabled(enabled);
        if (enabled)
            m_enabledModuleIDs.insert(module->id());
    }
}

ModuleRegistry::~ModuleRegistry() = default;

QString ModuleRegistry::defaultsKey(const QString& moduleID)
{
    return QStringLiteral("module.") + moduleID + QStringLiteral(".enabled");
}

std::vector<HubModule*> ModuleRegistry::enabledModules() const
{
    std::vector<HubModule*> result;
    for (HubModule* module : m_moduleList) {
        if (m_enabledModuleIDs.contains(module->id()))
            result.push_back(module);
    }
    return result;
}

HubModule* ModuleRegistry::module(const QString& moduleID) const
{
    for (HubModule* module : m_moduleList) {
        if (module->id() == moduleID)
            return module;
    }
    return nullptr;
}

TaskHandle ModuleRegistry::setEnabled(bool enabled, const QString& moduleID)
{
    HubModule* target = module(moduleID);
    // Leaving before anything is touched keeps a repeated call from queuing a second start or
    // stop.
    if (!target || isEnabled(moduleID) == enabled)
        return nullptr;
    if (enabled && !isSupported(*target))
        return nullptr;
    if (enabled)
        m_enabledModuleIDs.insert(moduleID);
    else
        m_enabledModuleIDs.remove(moduleID);
    target->setEnabled(enabled);
    m_defaults.setBool(defaultsKey(moduleID), enabled);
    TaskHandle step = enqueueLifecycle(target, enabled);
    // Told last, so a listener that switches again finds set, flag, stored switch and step
    // chain in agreement, and its own step queues after this one.
    Q_EMIT enabledModuleIDsChanged();
    return step;
}

void ModuleRegistry::startEnabledModules(std::function<void()> done)
{
    std::vector<TaskHandle> steps;
    for (HubModule* module : enabledModules())
        steps.push_back(enqueueLifecycle(module, true));
    waitInOrder(std::move(steps), std::move(done));
}

// The enabled set and the stored switches stay as they are, so the same modules are restored at
// the next launch.
void ModuleRegistry::stopAllModules(std::function<void()> done)
{
    std::vector<TaskHandle> steps;
    for (HubModule* module : enabledModules())
        steps.push_back(enqueueLifecycle(module, false));
    waitInOrder(std::move(steps), std::move(done));
}

void ModuleRegistry::waitUntilReady(const QString& moduleID, std::function<void()> done)
{
    HubModule* target = module(moduleID);
    if (!target) {
        // There is nothing to wait for, so `done` runs before this call returns.
        done();
        return;
    }
    if (const auto it = m_lifecycleTasks.constFind(moduleID); it != m_lifecycleTasks.constEnd()) {
        (*it)->whenFinished(std::move(done));
        return;
    }
    if (isEnabled(moduleID)) {
        enqueueLifecycle(target, true)->whenFinished(std::move(done));
        return;
    }
    done();
}

// On, off, on in quick succession gives three steps: the stop waits for the first start to finish,
// and the second start for the stop. A module that does not call its finish callback holds up its
// later steps.
TaskHandle ModuleRegistry::enqueueLifecycle(HubModule* module, bool start)
{
    TaskHandle previous = m_lifecycleTasks.value(module->id());
    auto step = std::make_shared<Completion>();
    // The step is held by whoever runs it, so replacing it in the map never breaks the chain.
    auto body = [module, start, step] {
        auto finish = [step] { step->finish(); };
        if (start)
            module->start(finish);
        else
            module->stop(finish);
    };
    // Stored before the body runs, as the body may run at once: a module that queues another step
    // from its start must find this one as the previous step.
    m_lifecycleTasks.insert(module->id(), step);
    if (previous)
        previous->whenFinished(std::move(body));
    else
        body();
    return step;
}

} // namespace HubCore
