/*
 * Turns a status row into an island activity: the state picks the priority and the status colour,
 * the row supplies the texts, and a factory builds the StatusPeekView on demand. Nothing is stored
 * here, so each function depends on its arguments alone, apart from the fresh id in activity().
 */
#include <ModuleStatusBoard/Views/StatusPeek.h>

#include <ModuleStatusBoard/Views/StatusPeekView.h>

namespace ModuleStatusBoard::StatusPeek {

using NotchKit::NotchActivity;

NotchActivity::Priority priority(StatusUpdate::State state)
{
    switch (state) {
    case StatusUpdate::State::waiting:
    case StatusUpdate::State::failed: return NotchActivity::Priority::high;
    case StatusUpdate::State::running:
    case StatusUpdate::State::done:
    case StatusUpdate::State::info: break;
    }
    return NotchActivity::Priority::normal;
}

// Running and info have no status of their own and give nullopt.
std::optional<HubDesign::HubStatus> status(StatusUpdate::State state)
{
    switch (state) {
    case StatusUpdate::State::waiting: return HubDesign::HubStatus::warning;
    case StatusUpdate::State::done: return HubDesign::HubStatus::ok;
    case StatusUpdate::State::failed: return HubDesign::HubStatus::critical;
    case StatusUpdate::State::running:
    case StatusUpdate::State::info: break;
    }
    return std::nullopt;
}

// A sender "CI" with the detail "3 failed" gives "CI: 3 failed"; without a detail it gives "CI".
QString message(const StatusRow& row)
{
    const QString label = row.senderKey();
    return row.update.detail ? label + QStringLiteral(": ") + *row.update.detail : label;
}

// Each call makes a new id, so announcing the same row twice gives two distinct activities. The
// factory captures copies of the update and the label because it may run after `row` is gone.
NotchActivity activity(const StatusRow& row, const QString& moduleID)
{
    const StatusUpdate update = row.update;
    const QString label = row.senderKey();
    return NotchActivity(QUuid::createUuid(), moduleID, priority(update.state), NotchActivity::Lifetime::automatic(),
                         NotchActivity::Style::standard, update.title, message(row), status(update.state),
                         /*isRequested=*/false, /*isFeedback=*/false, /*action=*/{},
                         [update, label](QWidget* parent) { return new StatusPeekView(update, label, parent); });
}

} // namespace ModuleStatusBoard::StatusPeek
