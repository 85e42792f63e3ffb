#pragma once

#include <ModuleStatusBoard/Board/PeekThrottle.h>
#include <ModuleStatusBoard/Board/StatusBoard.h>
#include <ModuleStatusBoard/Board/StatusRateLimiter.h>
#include <ModuleStatusBoard/Commands/StatusBoardCommands.h>
#include <ModuleStatusBoard/Models/StatusBoardSettings.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/Module/FeatureModule.h>
#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Platform/Scheduler.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class UserDefaults;
}

namespace ModuleStatusBoard {

// Statuses that scripts, tools and Shortcuts send: the one place they are cleaned, limited, put
// on the board, announced and answered. Main thread only.
class StatusBoardModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"statusBoard"};
    // What the command line's message is called; on the session bus it is the signal "status"
    // of the interface "com.tessmerrow.brimvale".
    static constexpr QLatin1StringView notificationName{"com.tessmerrow.brimvale.status"};

    // What the module takes; the services must outlive it.
    struct Environment {
        // Where the settings are stored.
        HubCore::UserDefaults* defaults = nullptr;
        // Takes the peeks.
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;

        // The application's defaults, activity center and scheduler.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit StatusBoardModule(Environment environment, QObject* parent = nullptr);
    ~StatusBoardModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("terminal"); }
    QColor tint() const override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    StatusBoardSettings& settings() const { return *m_settings; }
    StatusBoard& board() const { return *m_board; }
    StatusBoardCommands& commands() const { return *m_commands; }

    bool isAccepting() const;
    // The settings page's accept switch: turning it off also forgets everything held.
    void setAccepting(bool on);

    const StatusRateLimiter& limiter() const { return m_limiter; }
    const PeekThrottle& throttle() const { return m_throttle; }

private:
    // Forgets every row, limit and peek.
    void forgetAll();

    std::unique_ptr<StatusBoardSettings> m_settings;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    StatusBoard* m_board;
    StatusRateLimiter m_limiter;
    PeekThrottle m_throttle;
    std::unique_ptr<StatusBoardCommands> m_commands;
};

} // namespace ModuleStatusBoard
