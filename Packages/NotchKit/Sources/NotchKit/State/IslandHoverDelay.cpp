#include <NotchKit/State/IslandHoverDelay.h>

#include <HubDesign/Tokens/HubTiming.h>

namespace NotchKit {

namespace {

const std::array<QString, 3>& caseNames()
{
    static const std::array<QString, 3> names{
        QStringLiteral("quick"),
        QStringLiteral("relaxed"),
        QStringLiteral("slow"),
    };
    return names;
}

} // namespace

QString toString(IslandHoverDelay value)
{
    return caseNames().at(static_cast<std::size_t>(value));
}

std::optional<IslandHoverDelay> islandHoverDelayFromString(const QString& raw)
{
    for (std::size_t i = 0; i < caseNames().size(); ++i) {
        if (caseNames()[i] == raw)
            return allIslandHoverDelays[i];
    }
    return std::nullopt;
}

double duration(IslandHoverDelay delay)
{
    switch (delay) {
    case IslandHoverDelay::quick:
        return HubDesign::HubTiming::hoverOpenDelay;
    case IslandHoverDelay::relaxed:
        return HubDesign::HubTiming::hoverOpenDelayRelaxed;
    case IslandHoverDelay::slow:
        return HubDesign::HubTiming::hoverOpenDelaySlow;
    }
    return HubDesign::HubTiming::hoverOpenDelay;
}

} // namespace NotchKit
