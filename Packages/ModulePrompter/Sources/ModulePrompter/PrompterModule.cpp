#include <ModulePrompter/PrompterModule.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterCompactView.h>
#include <ModulePrompter/Views/PrompterExpandedView.h>
#include <ModulePrompter/Views/PrompterSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Presence/SleepWakeSource.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePrompter {

struct PrompterModule::LiveParts {
    LiveParts(const NotchKit::AppServices& services)
        : store(*services.defaults),
          player(store, *services.activityCenter, *services.scheduler,
                 PrompterPlayer::watching(*services.activityCenter))
    {
    }
    PrompterScriptStore store;
    PrompterPlayer player;
};

PrompterModule::PrompterModule(const NotchKit::AppServices& services, QObject* parent)
    : PrompterModule(std::make_unique<LiveParts>(services), *services.activityCenter, services.sleepWake, parent)
{
}

PrompterModule::PrompterModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies,
                               HubCore::SleepWakeSource* sleepWake, QObject* parent)
    : PrompterModule(parts->store, parts->player, replies, sleepWake, parent)
{
    m_parts = std::move(parts);
}

PrompterModule::PrompterModule(PrompterScriptStore& store, PrompterPlayer& player, NotchKit::ActivityPosting& replies,
                               HubCore::SleepWakeSource* sleepWake, QObject* parent)
    : PlaceholderModule(parent), m_store(store), m_player(player), m_replies(replies), m_sleepWake(sleepWake)
{
    connect(&player, &PrompterPlayer::changed, this, [this] {
        const bool shows = m_player.timeline().has_value();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    });
}

PrompterModule::~PrompterModule()
{
    disconnect(m_sleepObserver);
}

QString PrompterModule::displayName() const { return QCoreApplication::translate("PrompterModule", "Prompter"); }

QString PrompterModule::summary() const
{
    return QCoreApplication::translate("PrompterModule", "Scrolls your script right under the camera.");
}

QColor PrompterModule::tint() const { return HubDesign::HubColor::Module::prompter(); }

void PrompterModule::start(Done done)
{
    if (!m_sleepObserver && m_sleepWake) {
        // Direct: the source emits while it holds logind's delay lock, so the pause is in place
        // before the machine sleeps.
        m_sleepObserver = connect(m_sleepWake, &HubCore::SleepWakeSource::willSleep, this, [this] {
            const PrompterPlayer::Phase phase = m_player.phase();
            if (phase == PrompterPlayer::Phase::running || phase == PrompterPlayer::Phase::cued)
                m_player.pause();
        });
    }
    done();
}

void PrompterModule::stop(Done done)
{
    m_player.stop();
    disconnect(m_sleepObserver);
    m_sleepObserver = {};
    done();
}

bool PrompterModule::showsCompactIndicator() const { return m_player.timeline().has_value(); }

QWidget* PrompterModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new PrompterCompactView(m_player, parent);
}

QWidget* PrompterModule::expandedView(QWidget* parent) { return new PrompterExpandedView(m_store, m_player, parent); }

QWidget* PrompterModule::settingsView(QWidget* parent) { return new PrompterSettingsView(m_store, m_player, parent); }

} // namespace ModulePrompter
