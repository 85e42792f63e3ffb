#pragma once

#include <HubCore/Module/HubModule.h>

#include <functional>
#include <vector>

namespace NotchKit {

class AutomationCataloguing;
class CommandRunner;

// What every feature module shares: its parts started in order and stopped in the reverse
// order, the compact indicator's changes told once each, and the hook its automation actions
// are added through. A second start of a running module, or a stop of a stopped one, does
// nothing. Main thread only.
class FeatureModule : public HubCore::HubModule {
    Q_OBJECT
public:
    // A step that calls its `done` exactly once, now or later.
    using Step = std::function<void(Done done)>;

    using HubCore::HubModule::HubModule;

    HubCore::OperatingSystemVersion minimumOS() const override { return HubCore::OperatingSystemVersion::hubMinimum(); }
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) final;
    void stop(Done done) final;
    bool isRunning() const { return m_isRunning; }

    bool showsCompactIndicator() const override { return false; }
    QWidget* compactView(QWidget* /*parent*/) override { return nullptr; }

    // Called once by the application, after every module is registered: the module adds its
    // actions, option lists and entity types, which run their commands through `runner`.
    // Both outlive the module.
    virtual void addAutomation(AutomationCataloguing& catalogue, const CommandRunner& runner);

    // Called once as the application exits, whether the module stopped in time or not: it gives
    // back at once what must not outlive the process (a level it holds on another program).
    virtual void finishBeforeExit() {}

protected:
    // Parts start in the order added; either step may be empty. Add them in the constructor.
    void addPart(Step start, Step stop);
    // The same for parts that finish at once.
    void addQuickPart(std::function<void()> start, std::function<void()> stop);

    // After each `signal` of `sender`, asks showsCompactIndicator() again and tells
    // compactIndicatorChanged() when the answer changed. Call from the module's constructor
    // body, once its state is made.
    template <class Sender, class Signal>
    void followCompactIndicator(const Sender* sender, Signal signal)
    {
        m_showsCompactIndicator = showsCompactIndicator();
        m_following.push_back(connect(sender, signal, this, [this] { recheckCompactIndicator(); }));
    }
    // The same check, for a change the module learns of itself.
    void recheckCompactIndicator();
    // Ends the following. A module whose parts still tell changes as they go calls it first
    // thing in its destructor: by then the parts it asks may be gone already.
    void stopFollowingCompactIndicator();

private:
    struct Part {
        Step start;
        Step stop;
    };
    void startFrom(std::size_t index, Done done);
    void stopFrom(std::size_t index, Done done);

    std::vector<Part> m_parts;
    std::vector<QMetaObject::Connection> m_following;
    bool m_isRunning = false;
    bool m_showsCompactIndicator = false;
};

} // namespace NotchKit
