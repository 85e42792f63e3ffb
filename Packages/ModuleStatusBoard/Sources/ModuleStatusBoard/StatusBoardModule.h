#pragma once

#include <ModuleStatusBoard/Board/PeekThrottle.h>
#include <ModuleStatusBoard/Board/StatusBoard.h>
#include <ModuleStatusBoard/Board/StatusRateLimiter.h>
#include <ModuleStatusBoard/Models/StatusBoardSettings.h>
#include <ModuleStatusBoard/Models/StatusChannel.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/Module/FeatureModule.h>
#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Module/HubModule.h>
#include <HubCore/Platform/Scheduler.h>

#include <QLatin1StringView>
#include <QLoggingCategory>

#include <memory>
#include <optional>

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

    // The application's defaults, activity center and scheduler, which must outlive the module.
    explicit StatusBoardModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    StatusBoardModule(std::unique_ptr<StatusBoardSettings> settings, NotchKit::ActivityPosting& poster,
                      HubCore::Scheduler& scheduler, QObject* parent = nullptr);
    ~StatusBoardModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("terminal"); }
    QColor tint() const override;
    HubCore::OperatingSystemVersion minimumOS() const override { return HubCore::OperatingSystemVersion::hubMinimum(); }
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    // Forgets every row, limit and peek.
    void stop(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    StatusBoardSettings& settings() const { return *m_settings; }
    StatusBoard& board() const { return *m_board; }

    // Both channels' entry: every command is answered, refusals included.
    HubCore::CommandOutcome perform(const StatusCommand& command, StatusChannel channel);
    HubCore::CommandOutcome receive(const StatusUpdate& update, StatusChannel channel);
    HubCore::CommandOutcome clear(const std::optional<QString>& source, const std::optional<QString>& key);
    bool isAccepting() const;
    // The settings page's accept switch: turning it off also forgets everything held.
    void setAccepting(bool on);

    const StatusRateLimiter& limiter() const { return m_limiter; }
    const PeekThrottle& throttle() const { return m_throttle; }

private:
    void peekIfWanted(const StatusRow& row);
    void forgetAll();

    std::unique_ptr<StatusBoardSettings> m_settings;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    StatusBoard* m_board;
    const QLoggingCategory& m_logger;
    StatusRateLimiter m_limiter;
    PeekThrottle m_throttle;
    bool m_showsCompactIndicator = false;
};

} // namespace ModuleStatusBoard
