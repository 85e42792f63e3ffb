/*
 * Carries the user through the welcome steps, holding the module choices in a flow value and
 * writing them to the registry only when the last step finishes. Changes to the flow after
 * construction are announced by a signal once they are made. Alongside that it reads the needed
 * permissions one at a time into a status map, and shows a greeting in the island, either held
 * until the user moves on or posted for a fixed time. Asynchronous answers are tied to this
 * object's life, while the greeting copies what it needs because it may outlast it.
 */
#include <App/Onboarding/OnboardingModel.h>

#include <App/Onboarding/GreetingScene.h>

#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QUuid>

namespace Brimvale {

namespace {

QList<HubCore::OnboardingFlow::Module> flowModules(const std::vector<HubCore::HubModule*>& modules)
{
    QList<HubCore::OnboardingFlow::Module> made;
    for (const HubCore::HubModule* module : modules)
        made.append({module->id(), module->requiredPermissions()});
    return made;
}

} // namespace

QString OnboardingModel::helloModuleID() { return QStringLiteral("onboarding"); }

// The flow is filled through availableModules(), which reads m_registry, and the held hello takes
// its scheduler from the already moved m_environment. Both sources must therefore be declared
// before the members that use them, and the scheduler must not be null.
OnboardingModel::OnboardingModel(HubCore::ModuleRegistry& registry, Greeting greeting,
                                 NotchKit::ActivityPosting& activityCenter, Environment environment,
                                 Action onGreetingClicked, Action onFinish, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_greeting(greeting)
    , m_activityCenter(activityCenter)
    , m_environment(std::move(environment))
    , m_onGreetingClicked(std::move(onGreetingClicked))
    , m_onFinish(std::move(onFinish))
    , m_flow(flowModules(availableModules()))
    , m_heldHello(activityCenter, helloDelay, *m_environment.scheduler)
{
    // Preselects the modules that are already on; this relies on a new flow starting with nothing
    // chosen.
    for (const HubCore::HubModule* module : m_registry.enabledModules())
        m_flow.toggle(module->id());
}

OnboardingModel::~OnboardingModel() = default;

std::vector<HubCore::HubModule*> OnboardingModel::availableModules() const
{
    std::vector<HubCore::HubModule*> available;
    for (HubCore::HubModule* module : m_registry.modules()) {
        if (m_registry.isSupported(*module))
            available.push_back(module);
    }
    return available;
}

void OnboardingModel::toggle(const QString& moduleID)
{
    // The toggle reports no result, so a copy taken beforehand shows whether it changed anything;
    // an unchanged flow emits no signal.
    const HubCore::OnboardingFlow before = m_flow;
    m_flow.toggle(moduleID);
    if (!(m_flow == before))
        Q_EMIT flowChanged();
}

void OnboardingModel::advance()
{
    // finish() may end in this model's destruction, so nothing here may touch a member after it
    // returns.
    if (m_flow.isLastStep()) {
        finish();
        return;
    }
    m_flow.advance();
    // A held hello has no time limit of its own, so moving forward takes it down.
    m_heldHello.end();
    Q_EMIT flowChanged();
}

void OnboardingModel::goBack()
{
    if (m_flow.isFirstStep())
        return;
    m_flow.goBack();
    Q_EMIT flowChanged();
}

void OnboardingModel::finish()
{
    // Both answers are written: with modules A and B supported and only A chosen, A is switched on
    // and B off. Unsupported modules are not touched.
    const QSet<QString>& chosen = m_flow.selectedModuleIDs();
    // The registry skips the modules whose switch stays as it is, so they store nothing.
    for (const HubCore::HubModule* module : availableModules())
        m_registry.setEnabled(chosen.contains(module->id()), module->id());
    // A copy: the action may close the window, and the window's closing drops this model.
    const Action finished = m_onFinish;
    if (finished)
        finished();
}

void OnboardingModel::refreshStatuses(QObject* context, std::function<void()> done)
{
    // Whether a context was given is passed separately, because a QPointer whose object has died
    // looks the same as one that was null from the start.
    readStatus(m_flow.neededPermissions(), QPointer<QObject>(context), context != nullptr, std::move(done));
}

// Handles one permission per call and calls itself with the rest from the answer. For two
// permissions that is first, second, then an empty list, which leads to `done`.
void OnboardingModel::readStatus(QList<HubCore::HubPermission> remaining, QPointer<QObject> context, bool hasContext,
                                 std::function<void()> done)
{
    if (remaining.isEmpty()) {
        if (!done || (hasContext && !context))
            return;
        // Queued, so `done` runs from the event loop even when there was nothing to read, and is
        // dropped if the model goes first.
        QMetaObject::invokeMethod(
            this,
            [context, hasContext, done = std::move(done)] {
                // Checked again because the context can die between queueing and delivery.
                if (!hasContext || context)
                    done();
            },
            Qt::QueuedConnection);
        return;
    }
    const HubCore::HubPermission permission = remaining.takeFirst();
    // The model is the context: an answer that comes after the window closed is dropped.
    HubCore::PermissionCenter::status(
        permission, this,
        [this, permission, remaining = std::move(remaining), context, hasContext,
         done = std::move(done)](HubCore::PermissionStatus status) mutable {
            const auto found = m_statuses.find(permission);
            // A first answer counts as a change whatever its value; a repeated one emits nothing.
            const bool changed = found == m_statuses.end() || found->second != status;
            m_statuses[permission] = status;
            if (changed)
                Q_EMIT statusesChanged();
            readStatus(std::move(remaining), context, hasContext, std::move(done));
        },
        m_environment.permissions);
}

void OnboardingModel::sayHello()
{
    // Ends an earlier held hello first, so that calling this again replaces it.
    m_heldHello.end();
    switch (m_greeting) {
    case Greeting::island:
        m_heldHello.show(helloActivity(NotchKit::NotchActivity::Lifetime::untilDismissed(), m_onGreetingClicked));
        break;
    case Greeting::windowAndIsland:
        // Posted directly and not through m_heldHello, so advancing does not end it; its fixed
        // lifetime does.
        m_activityCenter.post(
            helloActivity(NotchKit::NotchActivity::Lifetime::fixed(helloLifetime), m_onGreetingClicked));
        break;
    case Greeting::windowOnly: break;
    }
}

NotchKit::NotchActivity OnboardingModel::helloActivity(const NotchKit::NotchActivity::Lifetime& lifetime,
                                                       Action action) const
{
    const QString title = QCoreApplication::translate("OnboardingModel", "Hello");
    const QString message = QCoreApplication::translate("OnboardingModel", "Your updates will show up right here");
    QList<GreetingScene::ModuleBadge> badges;
    for (const HubCore::HubModule* module : availableModules())
        badges.append({module->id(), module->systemImage(), module->tint()});
    // Everything by value: the island may still show the hello after this model is gone.
    HubCore::Scheduler* scheduler = m_environment.scheduler;
    // The last argument builds the scene for whichever parent it is handed. Only the scheduler is
    // captured as a pointer, so it must outlive the scenes made here as well as this model.
    return NotchKit::NotchActivity(QUuid::createUuid(), helloModuleID(), NotchKit::NotchActivity::Priority::normal,
                                   lifetime, NotchKit::NotchActivity::Style::showcase, title, message, std::nullopt,
                                   false, false, std::move(action),
                                   [title, message, badges, scheduler](QWidget* parent) -> QWidget* {
                                       return new GreetingScene(title, message, badges, *scheduler, parent);
                                   });
}

} // namespace Brimvale
