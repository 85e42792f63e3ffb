#pragma once

#include <ModuleStatusBoard/Models/StatusChannel.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace HubCore {
class HubModule;
class Scheduler;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleStatusBoard {

class PeekThrottle;
class StatusBoard;
class StatusBoardSettings;
class StatusRateLimiter;
struct StatusRow;

// The status board's command handling: both channels end here, where statuses are cleaned,
// limited, put on the board, announced and answered. Main thread only.
class StatusBoardCommands {
public:
    // The module's parts it acts on; all must outlive the commands. The module's switch and id
    // are read from `module`.
    StatusBoardCommands(const HubCore::HubModule& module, StatusBoardSettings& settings, StatusBoard& board,
                        StatusRateLimiter& limiter, PeekThrottle& throttle, NotchKit::ActivityPosting& poster,
                        HubCore::Scheduler& scheduler);

    // Both channels' entry: every command is answered, refusals included.
    HubCore::CommandOutcome perform(const StatusCommand& command, StatusChannel channel);
    HubCore::CommandOutcome receive(const StatusUpdate& update, StatusChannel channel);
    HubCore::CommandOutcome clear(const std::optional<QString>& source, const std::optional<QString>& key);

private:
    void peekIfWanted(const StatusRow& row);

    const HubCore::HubModule& m_module;
    StatusBoardSettings& m_settings;
    StatusBoard& m_board;
    StatusRateLimiter& m_limiter;
    PeekThrottle& m_throttle;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    const QLoggingCategory& m_logger;
};

} // namespace ModuleStatusBoard
