#pragma once

#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>
#include <QMetaObject>

#include <memory>

namespace HubCore {
class Scheduler;
class SleepWakeSource;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModulePrompter {

class PrompterCommands;
class PrompterScriptStore;

// The teleprompter as a module of the hub: it owns the script store and the player, pauses a
// playing script when the machine is about to sleep (inside logind's delay, so before it
// sleeps), stops it with the module and answers the automation's commands. Main thread only.
class PrompterModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"prompter"};

    // What the module takes; the services must outlive it.
    struct Environment {
        // Where the scripts are stored.
        HubCore::UserDefaults* defaults = nullptr;
        // Takes the player's showcase and the commands' reply peeks.
        NotchKit::ActivityPosting* activities = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        // How the player watches the island's current activity; none: never watched.
        PrompterPlayer::Watcher watcher = {};
        // None: the module never hears of a sleep.
        HubCore::SleepWakeSource* sleepWake = nullptr;

        // The application's defaults, activity center (watched too), scheduler and sleep/wake source.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit PrompterModule(Environment environment, QObject* parent = nullptr);
    ~PrompterModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("text.justify.leading"); }
    QColor tint() const override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    PrompterScriptStore& store() const { return *m_store; }
    PrompterPlayer& player() const { return *m_player; }
    PrompterCommands& commands() const { return *m_commands; }
    bool observesSleep() const { return static_cast<bool>(m_sleepObserver); }

private:
    void observeSleep();

    std::unique_ptr<PrompterScriptStore> m_store;
    std::unique_ptr<PrompterPlayer> m_player;
    std::unique_ptr<PrompterCommands> m_commands;
    HubCore::SleepWakeSource* m_sleepWake;
    QMetaObject::Connection m_sleepObserver;
};

} // namespace ModulePrompter
