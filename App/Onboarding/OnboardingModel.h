#pragma once

#include <NotchKit/State/HeldActivity.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Onboarding/OnboardingFlow.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/PermissionStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace HubCore {
class HubModule;
class ModuleRegistry;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
}

namespace Brimvale {

// The state of one open welcome window: the steps over the module choice (the modules that are
// on start chosen), the permission statuses its permissions step shows, and the "Hello" in the
// island. Pressing Done applies the choice and nothing else: only the modules whose switch
// changes are switched, and no permission is asked for. Main thread.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    // Where the greeting plays.
    enum class Greeting {
        // In the island only: held there from 0.6 s after the welcome step shows until it goes.
        island,
        // In the window's own preview, and posted to the island at once for 4 s, not held.
        windowAndIsland,
        // In the window's own preview only.
        windowOnly,
    };

    using Action = std::function<void()>;

    struct Environment {
        // Required; it must outlive the model and every greeting the model made.
        HubCore::Scheduler* scheduler = nullptr;
        HubCore::PermissionCenter::Environment permissions;
    };

    // Before the held hello is posted.
    static constexpr double helloDelay = 0.6;
    // Of the hello that is posted at once and not held.
    static constexpr double helloLifetime = 4.0;
    static QString helloModuleID();

    // `registry` and `activityCenter` must outlive the model. `onFinish` runs once the choice is
    // applied; `onGreetingClicked` is the hello's click action.
    OnboardingModel(HubCore::ModuleRegistry& registry, Greeting greeting, NotchKit::ActivityPosting& activityCenter,
                    Environment environment, Action onGreetingClicked, Action onFinish, QObject* parent = nullptr);
    ~OnboardingModel() override;

    HubCore::ModuleRegistry& registry() const { return m_registry; }
    // The registry's modules this system can run, in registry order; read anew on every call.
    std::vector<HubCore::HubModule*> availableModules() const;
    const HubCore::OnboardingFlow& flow() const { return m_flow; }
    // The last status read for each permission; entries are replaced, never removed.
    const std::map<HubCore::HubPermission, HubCore::PermissionStatus>& statuses() const { return m_statuses; }
    Greeting greeting() const { return m_greeting; }
    NotchKit::HeldActivity& heldHello() { return m_heldHello; }
    HubCore::Scheduler& scheduler() const { return *m_environment.scheduler; }

    // Adds the module to the choice or takes it out; an id that was not offered is ignored.
    void toggle(const QString& moduleID);
    // On the last step: applies the choice, then runs `onFinish`. Otherwise the next step, and
    // the held hello ends.
    void advance();
    // The previous step; nothing on the first.
    void goBack();
    // Reads the status of every permission the choice needs, one after another, storing each
    // answer as it comes. `done` runs once after the last answer (on a later turn, also when
    // nothing needed reading), unless `context` or the model is gone by then; answers that
    // come after the model is gone are dropped.
    void refreshStatuses(QObject* context = nullptr, std::function<void()> done = {});
    // Ends the held hello, then greets as `greeting` says.
    void sayHello();
    // A new "Hello" activity each call, whose content is the animated greeting over the
    // available modules.
    NotchKit::NotchActivity helloActivity(const NotchKit::NotchActivity::Lifetime& lifetime, Action action) const;

Q_SIGNALS:
    // The step or the choice changed.
    void flowChanged();
    void statusesChanged();

private:
    void finish();
    void readStatus(QList<HubCore::HubPermission> remaining, QPointer<QObject> context, bool hasContext,
                    std::function<void()> done);

    HubCore::ModuleRegistry& m_registry;
    Greeting m_greeting;
    NotchKit::ActivityPosting& m_activityCenter;
    Environment m_environment;
    Action m_onGreetingClicked;
    Action m_onFinish;
    HubCore::OnboardingFlow m_flow;
    std::map<HubCore::HubPermission, HubCore::PermissionStatus> m_statuses;
    NotchKit::HeldActivity m_heldHello;
};

} // namespace Brimvale
