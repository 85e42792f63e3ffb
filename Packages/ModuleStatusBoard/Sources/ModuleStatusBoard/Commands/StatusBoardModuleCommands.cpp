// The status board module's command handling: both channels end here.
#include <ModuleStatusBoard/StatusBoardModule.h>

#include <ModuleStatusBoard/Commands/StatusAnswers.h>
#include <ModuleStatusBoard/Models/StatusSanitizer.h>
#include <ModuleStatusBoard/Views/StatusPeek.h>

#include <HubCore/Logging/HubLog.h>

namespace ModuleStatusBoard {

using HubCore::CommandOutcome;
using HubCore::HubLog::privateValue;

// The command holds either Show or Clear, so once asShow() gives null, asClear() below can't, and
// it is dereferenced without a check.
CommandOutcome StatusBoardModule::perform(const StatusCommand& command, StatusChannel channel)
{
    if (const StatusCommand::Show* show = command.asShow())
        return receive(show->update, channel);
    // Clearing is neither rate-limited nor logged, whatever the channel.
    const StatusCommand::Clear& clearing = *command.asClear();
    return clear(clearing.source, clearing.key);
}

// The steps run from switch to answer: a module that is off, a board not accepting or a text that
// cleans to nothing is answered before the limiter is asked, so such a status never reaches it.
// The board is changed only after admission.
CommandOutcome StatusBoardModule::receive(const StatusUpdate& update, StatusChannel channel)
{
    if (!isEnabled())
        return StatusAnswers::moduleOff();
    if (!m_settings->acceptsStatuses())
        return StatusAnswers::notAccepting();
    const std::optional<StatusUpdate> cleaned = StatusSanitizer::clean(update);
    if (!cleaned)
        return StatusAnswers::invalid();

    // Built from the cleaned source, so spellings that clean to the same text count as one sender
    // for the limiter: "build" and " build " from one channel give the same key.
    const QString sender = senderKey(channel, cleaned->source);
    switch (m_limiter.admit(sender, m_scheduler.clock().now())) {
    case StatusRateLimiter::Verdict::tooManyFromSender:
        qCInfo(m_logger).noquote() << QStringLiteral("Dropped a status from %1: too many updates")
                                          .arg(privateValue(sender));
        return StatusAnswers::tooManyUpdates(sender);
    case StatusRateLimiter::Verdict::tooManyOverall:
        qCInfo(m_logger).noquote() << QStringLiteral("Dropped a status from %1: too many updates overall")
                                          .arg(privateValue(sender));
        return StatusAnswers::tooManyUpdatesOverall();
    case StatusRateLimiter::Verdict::admitted: break;
    }

    const StatusBoard::Applied applied = m_board->apply(*cleaned, channel);
    qCInfo(m_logger).noquote() << QStringLiteral("Status from %1: %2")
                                      .arg(privateValue(sender), toString(cleaned->state));
    qCDebug(m_logger).noquote() << QStringLiteral("The board holds %1 of at most %2 statuses")
                                       .arg(m_board->rows().size())
                                       .arg(StatusBoard::maximumRows);
    // Runs after the row is on the board; whether a peek is posted or held back, the sender gets
    // the same answer.
    peekIfWanted(applied.row);
    return StatusAnswers::shown(applied.row, applied.change);
}

CommandOutcome StatusBoardModule::clear(const std::optional<QString>& source, const std::optional<QString>& key)
{
    // The same two gates as in receive(), in the same order, so a clear that is refused leaves the
    // board as it was.
    if (!isEnabled())
        return StatusAnswers::moduleOff();
    if (!m_settings->acceptsStatuses())
        return StatusAnswers::notAccepting();
    return StatusAnswers::cleared(m_board->clear(source, key));
}

void StatusBoardModule::peekIfWanted(const StatusRow& row)
{
    // The state is tested before the throttle, so a state that doesn't peek never asks it and
    // can't affect a later one that does.
    if (!m_settings->peekStates().contains(row.update.state))
        return;
    const QString sender = row.senderKey();
    if (!m_throttle.allows(sender, m_scheduler.clock().now()))
        return;
    m_poster.post(StatusPeek::activity(row, id()));
    qCInfo(m_logger).noquote() << QStringLiteral("Peek for %1: %2")
                                      .arg(privateValue(sender), toString(row.update.state));
}

} // namespace ModuleStatusBoard
