/*
 * Builds an activity as one immutable, shared block of data, so its copies share the same action
 * and content factory. The lifetime is turned into a duration on construction, and the methods
 * here only read the result.
 */
#include <NotchKit/State/NotchActivity.h>

#include <HubDesign/Tokens/HubTiming.h>

namespace NotchKit {

namespace {

// No duration means that time alone never ends the activity.
std::optional<double> durationOf(const NotchActivity::Lifetime& lifetime, NotchActivity::Priority priority)
{
    if (lifetime.isFixed())
        return lifetime.fixedDuration();
    if (lifetime.isAutomatic())
        return NotchActivity::automaticDuration(priority);
    return std::nullopt;
}

} // namespace

NotchActivity::NotchActivity(QUuid id, QString moduleID, Priority priority, Lifetime lifetime, Style style,
                             QString title, std::optional<QString> message, std::optional<HubDesign::HubStatus> status,
                             bool isRequested, bool isFeedback, Action action, ContentFactory content)
    : d(std::make_shared<const Data>(Data{id, std::move(moduleID), priority, durationOf(lifetime, priority), style,
                                          std::move(title), std::move(message), status, isRequested, isFeedback,
                                          std::move(action), std::move(content)}))
{
}

// Low shares the normal duration; critical has none and stays until something removes it.
std::optional<double> NotchActivity::automaticDuration(Priority priority)
{
    switch (priority) {
    case Priority::low:
    case Priority::normal: return HubDesign::HubTiming::peekDurationNormal;
    case Priority::high: return HubDesign::HubTiming::peekDurationHigh;
    case Priority::critical: break;
    }
    return std::nullopt;
}

void NotchActivity::runAction() const
{
    if (d->action)
        d->action();
}

// Calls the factory anew each time; without one the result is null.
QWidget* NotchActivity::makeContent(QWidget* parent) const { return d->content ? d->content(parent) : nullptr; }

// Serves as the system notification's identifier, so posting the same id again replaces the
// earlier notification.
QString NotchActivity::identifierText() const { return d->id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<NotchActivity::Priority> priorityFromRawValue(int rawValue)
{
    // Checked before the cast, so a number outside 0 to 3 never becomes a priority.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<NotchActivity::Priority>(rawValue);
}

} // namespace NotchKit
