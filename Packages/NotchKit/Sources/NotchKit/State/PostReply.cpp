/*
 * Builds a peek activity from a command's outcome and posts it. makeReply() fixes the priority,
 * lifetime and style and packs the drawing into a factory that creates the widgets when called;
 * postReply() hands the result to the centre and returns its id.
 */
#include <NotchKit/State/PostReply.h>

#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/StatusDot.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Tokens/HubTiming.h>

namespace NotchKit {

namespace {

constexpr double replyDotSize = 10;

// Only a warning or a critical outcome colours its detail; an ok one reads as plain text.
std::optional<HubDesign::HubStatus> detailStatus(std::optional<HubDesign::HubStatus> status)
{
    // An outcome without a status equals neither value and so ends up plain too.
    if (status == HubDesign::HubStatus::warning || status == HubDesign::HubStatus::critical)
        return status;
    return std::nullopt;
}

} // namespace

NotchActivity makeReply(const HubCore::CommandOutcome& outcome, const QString& moduleID, NotchActivity::Action action)
{
    const std::optional<HubDesign::HubStatus> status = outcome.status;
    const QString title = outcome.title;
    const QString detail = outcome.detail;
    // Captures copies, since the factory may run after the outcome is gone.
    NotchActivity::ContentFactory content = [status, title, detail](QWidget* parent) -> QWidget* {
        auto* layout = new HubDesign::PeekLayout(parent);
        // An ok status still gets its dot, though its detail stays uncoloured; without a status
        // the title comes first.
        if (status)
            layout->addLeading(new HubDesign::StatusDot(*status, replyDotSize, false, layout));
        layout->addLeading(HubDesign::PeekTextStyles::makeTitle(title, layout));
        layout->addTrailing(HubDesign::PeekTextStyles::makeValue(detail, detailStatus(status), layout));
        return layout;
    };
    // A fresh id per call keeps two identical outcomes apart as separate activities.
    return NotchActivity(QUuid::createUuid(), moduleID, NotchActivity::Priority::normal,
                         NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationHigh),
                         NotchActivity::Style::standard, outcome.title, outcome.detail, outcome.status, true, false,
                         std::move(action), std::move(content));
}

QUuid postReply(ActivityPosting& center, const HubCore::CommandOutcome& outcome, const QString& moduleID,
                NotchActivity::Action action)
{
    // Kept in a local so that the returned id is the posted one.
    const NotchActivity reply = makeReply(outcome, moduleID, std::move(action));
    center.post(reply);
    return reply.id();
}

} // namespace NotchKit
