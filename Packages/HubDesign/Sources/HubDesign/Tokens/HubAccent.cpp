#include <HubDesign/Tokens/HubAccent.h>

#include <HubDesign/Tokens/HexComponents.h>

namespace HubDesign {

QString toString(HubAccent accent)
{
    switch (accent) {
    case HubAccent::blue:
        return QStringLiteral("blue");
    case HubAccent::indigo:
        return QStringLiteral("indigo");
    case HubAccent::green:
        return QStringLiteral("green");
    case HubAccent::orange:
        return QStringLiteral("orange");
    }
    return QStringLiteral("blue");
}

std::optional<HubAccent> hubAccentFromString(const QString& raw)
{
    for (const HubAccent accent : allHubAccents) {
        if (raw == toString(accent))
            return accent;
    }
    return std::nullopt;
}

QColor color(HubAccent accent)
{
    switch (accent) {
    case HubAccent::blue:
        return colorFromHex(0x0A84FF);
    case HubAccent::indigo:
        return colorFromHex(0x5E5CE6);
    case HubAccent::green:
        return colorFromHex(0x30D158);
    case HubAccent::orange:
        return colorFromHex(0xFF9F0A);
    }
    return colorFromHex(0x0A84FF);
}

} // namespace HubDesign
