/*
 * Wires the keep-awake switch and the focus timer to the services they share and offers their
 * views. Environment::live gathers the real services; the constructor takes them over and passes
 * references on, so the settings and the blocker have to be members declared before the two tools
 * that use them. Both tools report their changes to the compact indicator, and each view is built
 * on request around the same objects.
 */
#include <ModuleTools/ToolsModule.h>

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/KeepAwake.h>
#include <ModuleTools/Power/LogindSleepBlocker.h>
#include <ModuleTools/Sound/ThemeSoundPlayer.h>
#include <ModuleTools/Views/ToolsCompactView.h>
#include <ModuleTools/Views/ToolsExpandedView.h>
#include <ModuleTools/Views/ToolsSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleTools {

ToolsModule::Environment ToolsModule::Environment::live(const NotchKit::AppServices& services)
{
    // The closure below holds the player, which therefore lives as long as playSound or a copy of
    // it.
    auto player = std::make_shared<ThemeSoundPlayer>(*services.processRunner, ThemeSoundPlayer::Environment::live());
    Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.blocker = std::make_unique<LogindSleepBlocker>(LogindSleepBlocker::Environment::live());
    // The answer of play is dropped: without a player or a theme file the countdown just ends
    // silently.
    made.playSound = [player] { player->play(QString(focusSoundName)); };
    return made;
}

// Defaults, poster, scheduler and blocker are dereferenced while the members are set up, so none
// of them may be null although the Environment's defaults are.
ToolsModule::ToolsModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_scheduler(*environment.scheduler)
    , m_settings(std::make_unique<ToolsSettings>(*environment.defaults))
    , m_blocker(std::move(environment.blocker))
    , m_keepAwake(std::make_unique<KeepAwake>(*m_blocker, *m_settings, *environment.poster, *environment.scheduler))
    , m_focus(std::make_unique<FocusTimer>(*m_settings, *environment.poster, *environment.scheduler,
                                           std::move(environment.playSound)))
{
    // Nothing to restore at a start; a stop ends keep-awake first, then the countdown.
    addQuickPart({}, [this] { m_focus->stop(); });
    // Added after the countdown's part so that it is stopped before it: the parts end in reverse
    // order.
    addQuickPart({}, [this] { m_keepAwake->stop(); });
    followCompactIndicator(m_keepAwake.get(), &KeepAwake::isActiveChanged);
    followCompactIndicator(m_focus.get(), &FocusTimer::stateChanged);
}

// The switch and the timer go before what they use.
ToolsModule::~ToolsModule() = default;

QString ToolsModule::displayName() const { return QCoreApplication::translate("ToolsModule", "Tools"); }

QString ToolsModule::summary() const
{
    return QCoreApplication::translate("ToolsModule", "Keeps the computer awake for a while and runs a focus timer.");
}

QColor ToolsModule::tint() const { return HubDesign::HubColor::Module::tools(); }

bool ToolsModule::showsCompactIndicator() const { return ToolsCompactView::hasContent(*m_keepAwake, *m_focus); }

QWidget* ToolsModule::compactView(QWidget* parent)
{
    // No empty view is made, so the caller has to expect null while there is nothing to show.
    if (!showsCompactIndicator())
        return nullptr;
    return new ToolsCompactView(*m_keepAwake, *m_focus, m_scheduler, parent);
}

QWidget* ToolsModule::expandedView(QWidget* parent)
{
    return new ToolsExpandedView(*m_keepAwake, *m_focus, m_scheduler, parent);
}

QWidget* ToolsModule::settingsView(QWidget* parent) { return new ToolsSettingsView(*m_settings, *m_keepAwake, parent); }

} // namespace ModuleTools
