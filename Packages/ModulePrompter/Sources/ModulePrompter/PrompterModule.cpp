/*
 * Builds the script store, the player and the commands from one environment and lends them to the
 * views by reference. The sleep subscription and the player's stop are registered as a pair of
 * callbacks in the constructor, and the player's change signal drives the compact indicator.
 * Whether that indicator exists depends solely on the player having a timeline.
 */
#include <ModulePrompter/PrompterModule.h>

#include <ModulePrompter/Commands/PrompterActions.h>
#include <ModulePrompter/Commands/PrompterCommands.h>
#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Views/PrompterCompactView.h>
#include <ModulePrompter/Views/PrompterExpandedView.h>
#include <ModulePrompter/Views/PrompterSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Presence/SleepWakeSource.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePrompter {

PrompterModule::Environment PrompterModule::Environment::live(const NotchKit::AppServices& services)
{
    return {
        .defaults = services.defaults,
        .activities = services.activityCenter,
        .scheduler = services.scheduler,
        .watcher = PrompterPlayer::watching(*services.activityCenter),
        .sleepWake = services.sleepWake,
    };
}

// The order matters: the player takes the store, and the commands take both, so each is built
// after what it refers to and destroyed before it. Defaults, activities and scheduler are
// dereferenced here and must not be null; only the sleep source may be.
PrompterModule::PrompterModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_store(std::make_unique<PrompterScriptStore>(*environment.defaults))
    , m_player(std::make_unique<PrompterPlayer>(*m_store, *environment.activities, *environment.scheduler,
                                                std::move(environment.watcher)))
    , m_commands(std::make_unique<PrompterCommands>(*m_store, *m_player, *environment.activities))
    , m_sleepWake(environment.sleepWake)
{
    // The second callback undoes the first and also stops the player. Emptying the handle makes
    // observesSleep() report false until observeSleep() connects again.
    addQuickPart([this] { observeSleep(); },
                 [this] {
                     m_player->stop();
                     disconnect(m_sleepObserver);
                     m_sleepObserver = {};
                 });
    followCompactIndicator(m_player.get(), &PrompterPlayer::changed);
}

// The slot uses m_player, so the connection has to go before the members do; QObject's own cleanup
// would come only after them. Disconnecting an empty handle does nothing.
PrompterModule::~PrompterModule() { disconnect(m_sleepObserver); }

QString PrompterModule::displayName() const { return QCoreApplication::translate("PrompterModule", "Prompter"); }

QString PrompterModule::summary() const
{
    return QCoreApplication::translate("PrompterModule", "Scrolls your script right under the camera.");
}

QColor PrompterModule::tint() const { return HubDesign::HubColor::Module::prompter(); }

void PrompterModule::observeSleep()
{
    if (!m_sleepWake)
        return;
    // Direct: the source emits while it holds logind's delay lock, so the pause is in place
    // before the machine sleeps.
    m_sleepObserver = connect(m_sleepWake, &HubCore::SleepWakeSource::willSleep, this, [this] {
        // A cued script is paused too, or it could start moving during the sleep. Other phases are
        // left as they are.
        const PrompterPlayer::Phase phase = m_player->phase();
        if (phase == PrompterPlayer::Phase::running || phase == PrompterPlayer::Phase::cued)
            m_player->pause();
    });
}

bool PrompterModule::showsCompactIndicator() const { return m_player->timeline().has_value(); }

QWidget* PrompterModule::compactView(QWidget* parent)
{
    // Callers must expect null here: without a timeline there is nothing to show.
    if (!showsCompactIndicator())
        return nullptr;
    return new PrompterCompactView(*m_player, parent);
}

QWidget* PrompterModule::expandedView(QWidget* parent) { return new PrompterExpandedView(*m_store, *m_player, parent); }

QWidget* PrompterModule::settingsView(QWidget* parent) { return new PrompterSettingsView(*m_store, *m_player, parent); }

void PrompterModule::addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner)
{
    addPrompterActions(catalogue, runner, *this);
}

} // namespace ModulePrompter
