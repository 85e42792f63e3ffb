/*
 * Converts display modes to their stored names and back through one table, whose order must match
 * both the enum's values and allNotchDisplayModes; a name that differs even in case gives none.
 */
#include <NotchKit/State/NotchDisplayMode.h>

namespace NotchKit {

namespace {

const std::array<QString, 3>& caseNames()
{
    static const std::array<QString, 3> names{
        QStringLiteral("notchOnly"),
        QStringLiteral("mainScreen"),
        QStringLiteral("allScreens"),
    };
    return names;
}

} // namespace

QString toString(NotchDisplayMode value)
{
    return caseNames().at(static_cast<std::size_t>(value));
}

std::optional<NotchDisplayMode> notchDisplayModeFromString(const QString& raw)
{
    for (std::size_t i = 0; i < caseNames().size(); ++i) {
        if (caseNames()[i] == raw)
            return allNotchDisplayModes[i];
    }
    return std::nullopt;
}

} // namespace NotchKit
