#include <NotchKit/State/FocusPeekLevel.h>

namespace NotchKit {

namespace {

const std::array<QString, 4>& caseNames()
{
    static const std::array<QString, 4> names{
        QStringLiteral("all"),
        QStringLiteral("important"),
        QStringLiteral("criticalOnly"),
        QStringLiteral("none"),
    };
    return names;
}

} // namespace

QString toString(FocusPeekLevel value)
{
    return caseNames().at(static_cast<std::size_t>(value));
}

std::optional<FocusPeekLevel> focusPeekLevelFromString(const QString& raw)
{
    for (std::size_t i = 0; i < caseNames().size(); ++i) {
        if (caseNames()[i] == raw)
            return allFocusPeekLevels[i];
    }
    return std::nullopt;
}

bool allows(FocusPeekLevel level, const NotchActivity& activity)
{
    if (activity.isRequested() || activity.isFeedback())
        return true;
    using Priority = NotchActivity::Priority;
    switch (level) {
    case FocusPeekLevel::all:
        return true;
    case FocusPeekLevel::important:
        return activity.priority() >= Priority::high;
    case FocusPeekLevel::criticalOnly:
        return activity.priority() == Priority::critical;
    case FocusPeekLevel::none:
        return false;
    }
    return true;
}

} // namespace NotchKit
