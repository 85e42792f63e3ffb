/*
 * Builds the outcome for each way a status command can end: a full sentence, a title, a short
 * detail and, for refusals, a warning. The title is the sender's key where the answer concerns one
 * sender, and the board's name otherwise. The functions keep no state.
 */
#include <ModuleStatusBoard/Commands/StatusAnswers.h>

#include <QCoreApplication>

namespace ModuleStatusBoard::StatusAnswers {

namespace {

using HubCore::CommandOutcome;
using HubCore::HubStatus;

// A function and not a constant, so that the text is translated at each call with the translators
// installed by then.
QString boardTitle() { return QCoreApplication::translate("StatusAnswers", "Status Board"); }

QString tooManyUpdatesDetail() { return QCoreApplication::translate("StatusAnswers", "Too many updates"); }

QString clearedDetail() { return QCoreApplication::translate("StatusAnswers", "Cleared"); }

} // namespace

CommandOutcome moduleOff()
{
    return {
        QCoreApplication::translate("StatusAnswers", "Status Board is turned off. Turn it on in Brimvale's settings."),
        boardTitle(), QCoreApplication::translate("StatusAnswers", "Turned off"), HubStatus::warning};
}

CommandOutcome notAccepting()
{
    // The adjacent pieces form one source text, which is also the key for its translation;
    // rewording any piece loses the match.
    return {QCoreApplication::translate("StatusAnswers",
                                        "Brimvale is not accepting statuses. Turn on \u201C"
                                        "Accept statuses from "
                                        "automation and the command line\u201D in Brimvale's Status Board settings."),
            boardTitle(), QCoreApplication::translate("StatusAnswers", "Not accepting"), HubStatus::warning};
}

CommandOutcome invalid()
{
    return {QCoreApplication::translate("StatusAnswers", "A status needs a source and a title."), boardTitle(),
            QCoreApplication::translate("StatusAnswers", "Not shown"), HubStatus::warning};
}

// Names the sender in the sentence and as the title, whereas tooManyUpdatesOverall names none.
CommandOutcome tooManyUpdates(const QString& senderKey)
{
    // The sender key is shown as it is, never looked up for translation.
    return {
        QCoreApplication::translate("StatusAnswers", "Too many updates from %1. Try again in a minute.").arg(senderKey),
        senderKey, tooManyUpdatesDetail(), HubStatus::warning};
}

CommandOutcome tooManyUpdatesOverall()
{
    return {QCoreApplication::translate("StatusAnswers", "Too many updates. Try again in a minute."), boardTitle(),
            tooManyUpdatesDetail(), HubStatus::warning};
}

CommandOutcome shown(const StatusRow& row, StatusBoard::Change change)
{
    // Any change other than `added` is worded as an update.
    const QString sentence = change == StatusBoard::Change::added
                                 ? QCoreApplication::translate("StatusAnswers", "Shown in Brimvale: %1.")
                                 : QCoreApplication::translate("StatusAnswers", "Updated in Brimvale: %1.");
    // arg runs once, so a "%1" inside the title stays as typed. The detail is the state's display
    // name.
    return {sentence.arg(row.update.title), row.senderKey(), displayName(row.update.state)};
}

CommandOutcome cleared(int count)
{
    // Finding nothing to clear is an ordinary answer and carries no warning.
    if (count == 0)
        return {QCoreApplication::translate("StatusAnswers", "There were no statuses to clear."), boardTitle(),
                QCoreApplication::translate("StatusAnswers", "Nothing to clear")};
    // One and many are separate source texts, so no plural form has to be worked out: 3 gives
    // "Cleared 3 statuses."
    if (count == 1)
        return {QCoreApplication::translate("StatusAnswers", "Cleared one status."), boardTitle(), clearedDetail()};
    return {QCoreApplication::translate("StatusAnswers", "Cleared %1 statuses.").arg(count), boardTitle(),
            clearedDetail()};
}

} // namespace ModuleStatusBoard::StatusAnswers
