/*
 * Converts the open trigger to and from its stored name through one table.
 */
#include <NotchKit/State/IslandOpenTrigger.h>

namespace NotchKit {

namespace {

const std::array<QString, 2>& caseNames()
{
    // Must keep the enum's order, as both directions use the position as index.
    static const std::array<QString, 2> names{
        QStringLiteral("hover"),
        QStringLiteral("click"),
    };
    return names;
}

} // namespace

QString toString(IslandOpenTrigger value)
{
    return caseNames().at(static_cast<std::size_t>(value));
}

std::optional<IslandOpenTrigger> islandOpenTriggerFromString(const QString& raw)
{
    // The match is exact and case-sensitive; other text gives nullopt.
    for (std::size_t i = 0; i < caseNames().size(); ++i) {
        if (caseNames()[i] == raw)
            return allIslandOpenTriggers[i];
    }
    return std::nullopt;
}

} // namespace NotchKit
