/*
 * Converts a status to its text name and back; the match is exact, so "OK" gives none.
 */
#include <HubCore/Module/HubStatus.h>

namespace HubCore {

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
    // A value that is none of the enumerators reads as ok.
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

} // namespace HubCore
