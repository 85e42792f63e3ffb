/*
 * Carries out status commands and returns the answer for the sender. A status to show passes its
 * checks in a fixed order (module on, statuses accepted, content valid, rate within limits) before
 * it reaches the board and perhaps a peek. Clearing needs only the first two checks. Each refusal
 * returns early, with the board unchanged.
 */
#include <ModuleStatusBoard/Commands/StatusBoardCommands.h>

#include <ModuleStatusBoard/Board/PeekThrottle.h>
#include <ModuleStatusBoard/Board/StatusBoard.h>
#include <ModuleStatusBoard/Board/StatusRateLimiter.h>
#include <ModuleStatusBoard/Commands/StatusAnswers.h>
#include <ModuleStatusBoard/Models/StatusBoardSettings.h>
#include <ModuleStatusBoard/Models/StatusSanitizer.h>
#include <ModuleStatusBoard/StatusBoardModule.h>
#include <ModuleStatusBoard/Views/StatusPeek.h>

#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Module/HubModule.h>
#include <HubCore/Platform/Scheduler.h>

namespace ModuleStatusBoard {

using HubCore::CommandOutcome;
using HubCore::HubLog::privateValue;

StatusBoardCommands::StatusBoardCommands(const HubCore::HubModule& module, StatusBoardSettings& settings,
                                         StatusBoard& board, StatusRateLimiter& limiter, PeekThrottle& throttle,
                                         NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler)
    : m_module(module)
    , m_settings(settings)
    , m_board(board)
    , m_limiter(limiter)
    , m_throttle(throttle)
    , m_poster(poster)
    , m_scheduler(scheduler)
    , m_logger(HubCore::HubLog::logger(QString(StatusBoardModule::moduleID)))
{
}

// Whatever is not a Show must be a Clear, which the dereference below relies on.
CommandOutcome StatusBoardCommands::perform(const StatusCommand& command, StatusChannel channel)
{
    if (const StatusCommand::Show* show = command.asShow())
        return receive(show->update, channel);
    // Clearing is neither rate-limited nor logged, whatever the channel.
    const StatusCommand::Clear& clearing = *command.asClear();
    return clear(clearing.source, clearing.key);
}

CommandOutcome StatusBoardCommands::receive(const StatusUpdate& update, StatusChannel channel)
{
    if (!m_module.isEnabled())
        return StatusAnswers::moduleOff();
    if (!m_settings.acceptsStatuses())
        return StatusAnswers::notAccepting();
    // Cleaning comes before the limiter, so an invalid status is refused without being counted
    // against its sender.
    const std::optional<StatusUpdate> cleaned = StatusSanitizer::clean(update);
    if (!cleaned)
        return StatusAnswers::invalid();

    // The key is built from the cleaned source, so spellings that clean to the same text on one
    // channel share one allowance.
    const QString sender = senderKey(channel, cleaned->source);
    switch (m_limiter.admit(sender, m_scheduler.clock().now())) {
    case StatusRateLimiter::Verdict::tooManyFromSender:
        qCInfo(m_logger).noquote()
            << QStringLiteral("Dropped a status from %1: too many updates").arg(privateValue(sender));
        return StatusAnswers::tooManyUpdates(sender);
    case StatusRateLimiter::Verdict::tooManyOverall:
        qCInfo(m_logger).noquote()
            << QStringLiteral("Dropped a status from %1: too many updates overall").arg(privateValue(sender));
        return StatusAnswers::tooManyUpdatesOverall();
    case StatusRateLimiter::Verdict::admitted: break;
    }

    // From here on the row handed back by the board is used, so the peek and the answer describe
    // what the board holds.
    const StatusBoard::Applied applied = m_board.apply(*cleaned, channel);
    // The log gets the sender, marked private, and the state, but not the title or detail. Giving
    // both values to one arg call keeps a "%2" within the sender from being replaced.
    qCInfo(m_logger).noquote()
        << QStringLiteral("Status from %1: %2").arg(privateValue(sender), toString(cleaned->state));
    qCDebug(m_logger).noquote() << QStringLiteral("The board holds %1 of at most %2 statuses")
                                       .arg(m_board.rows().size())
                                       .arg(StatusBoard::maximumRows);
    peekIfWanted(applied.row);
    return StatusAnswers::shown(applied.row, applied.change);
}

CommandOutcome StatusBoardCommands::clear(const std::optional<QString>& source, const std::optional<QString>& key)
{
    if (!m_module.isEnabled())
        return StatusAnswers::moduleOff();
    if (!m_settings.acceptsStatuses())
        return StatusAnswers::notAccepting();
    // The filters go to the board as given, without cleaning. A count of 0 becomes the answer that
    // there was nothing to clear.
    return StatusAnswers::cleared(m_board.clear(source, key));
}

// Works on a row already on the board: skipping the peek changes neither the row nor the answer to
// the sender.
void StatusBoardCommands::peekIfWanted(const StatusRow& row)
{
    if (!m_settings.peekStates().contains(row.update.state))
        return;
    const QString sender = row.senderKey();
    // Asked only after the state has qualified, so statuses that would not peek anyway never reach
    // the throttle.
    if (!m_throttle.allows(sender, m_scheduler.clock().now()))
        return;
    m_poster.post(StatusPeek::activity(row, m_module.id()));
    qCInfo(m_logger).noquote()
        << QStringLiteral("Peek for %1: %2").arg(privateValue(sender), toString(row.update.state));
}

} // namespace ModuleStatusBoard
