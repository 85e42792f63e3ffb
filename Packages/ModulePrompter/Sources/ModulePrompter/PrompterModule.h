#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>
#include <QMetaObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace HubCore {
class SleepWakeSource;
}

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModulePrompter {

class PrompterPlayer;
class PrompterScriptStore;

// The teleprompter as a module of the hub: it owns the script store and the player, pauses a
// playing script when the machine is about to sleep (inside logind's delay, so before it
// sleeps), stops it with the module and answers the automation's commands. Main thread only.
class PrompterModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"prompter"};

    // The store over the application's defaults, the player posting to its activity center on
    // its scheduler, will-sleep from its sleep/wake source. The services must outlive the module.
    explicit PrompterModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a store, player and reply poster the caller keeps; all must outlive the module.
    // Without a sleep/wake source the module never hears of a sleep.
    PrompterModule(PrompterScriptStore& store, PrompterPlayer& player, NotchKit::ActivityPosting& replies,
                   HubCore::SleepWakeSource* sleepWake, QObject* parent = nullptr);
    ~PrompterModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("text.justify.leading"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    // Stops the player and stops listening for sleep.
    void stop(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    PrompterScriptStore& store() const { return m_store; }
    PrompterPlayer& player() const { return m_player; }
    bool observesSleep() const { return static_cast<bool>(m_sleepObserver); }

    // The titles of every script, in order; equal titles are all listed.
    QStringList scriptNames() const;
    HubCore::CommandOutcome startPrompter(const std::optional<QString>& scriptName);
    HubCore::CommandOutcome pausePrompter();
    HubCore::CommandOutcome stopPrompter();

private:
    struct LiveParts;
    PrompterModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies,
                   HubCore::SleepWakeSource* sleepWake, QObject* parent);
    HubCore::CommandOutcome reply(const HubCore::CommandOutcome& outcome, bool postsWhileStopped);

    std::unique_ptr<LiveParts> m_parts;
    PrompterScriptStore& m_store;
    PrompterPlayer& m_player;
    NotchKit::ActivityPosting& m_replies;
    HubCore::SleepWakeSource* m_sleepWake;
    QMetaObject::Connection m_sleepObserver;
    bool m_showsCompactIndicator = false;
};

} // namespace ModulePrompter
