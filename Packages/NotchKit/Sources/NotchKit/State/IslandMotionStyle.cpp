#include <NotchKit/State/IslandMotionStyle.h>

#include <HubDesign/Tokens/HubMotion.h>

namespace NotchKit {

namespace {

const std::array<QString, 2>& caseNames()
{
    static const std::array<QString, 2> names{
        QStringLiteral("lively"),
        QStringLiteral("calm"),
    };
    return names;
}

} // namespace

QString toString(IslandMotionStyle value)
{
    return caseNames().at(static_cast<std::size_t>(value));
}

std::optional<IslandMotionStyle> islandMotionStyleFromString(const QString& raw)
{
    for (std::size_t i = 0; i < caseNames().size(); ++i) {
        if (caseNames()[i] == raw)
            return allIslandMotionStyles[i];
    }
    return std::nullopt;
}

HubDesign::HubAnimation expand(IslandMotionStyle style)
{
    return style == IslandMotionStyle::calm ? HubDesign::HubMotion::expandCalm : HubDesign::HubMotion::expand;
}

} // namespace NotchKit
