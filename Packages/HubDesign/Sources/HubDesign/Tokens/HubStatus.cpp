#include <HubDesign/Tokens/HubStatus.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QString toString(HubStatus status)
{
    switch (status) {
    case HubStatus::ok:
        return QStringLiteral("ok");
    case HubStatus::warning:
        return QStringLiteral("warning");
    case HubStatus::critical:
        return QStringLiteral("critical");
    }
    return QStringLiteral("ok");
}

std::optional<HubStatus> hubStatusFromString(const QString& raw)
{
    for (const HubStatus status : allHubStatuses) {
        if (raw == toString(status))
            return status;
    }
    return std::nullopt;
}

QColor color(HubStatus status)
{
    switch (status) {
    case HubStatus::ok:
        return colorFromHex(0x30D158);
    case HubStatus::warning:
        return colorFromHex(0xFFD60A);
    case HubStatus::critical:
        return colorFromHex(0xFF453A);
    }
    return colorFromHex(0x30D158);
}

QColor textColor(HubStatus status)
{
    if (status == HubStatus::critical)
        return colorFromHex(0xFF6961);
    return color(status);
}

QColor criticalBackground()
{
    return colorFromHex(0x3A1D1D);
}

} // namespace HubDesign
