/*
 * Lists the meeting services and converts each to and from its raw string and to its display name.
 * The reverse lookup uses the list and toString together, so a new service must be added to both.
 */
#include <ModuleCalendar/Links/MeetingProvider.h>

namespace ModuleCalendar::MeetingProviders {

QList<MeetingProvider> allCases()
{
    return {MeetingProvider::zoom, MeetingProvider::googleMeet, MeetingProvider::teams, MeetingProvider::webex,
            MeetingProvider::faceTime};
}

QString toString(MeetingProvider provider)
{
    switch (provider) {
    case MeetingProvider::zoom: return QStringLiteral("zoom");
    case MeetingProvider::googleMeet: return QStringLiteral("googleMeet");
    case MeetingProvider::teams: return QStringLiteral("teams");
    case MeetingProvider::webex: return QStringLiteral("webex");
    case MeetingProvider::faceTime: return QStringLiteral("faceTime");
    }
    return {};
}

// Compares case-sensitively with each listed service's raw string: "zoom" is found, while the
// display name "Zoom" is not. An empty string finds nothing, since no listed service has an empty
// raw value.
std::optional<MeetingProvider> fromString(const QString& rawValue)
{
    for (const auto provider : allCases()) {
        if (toString(provider) == rawValue)
            return provider;
    }
    return std::nullopt;
}

QString displayName(MeetingProvider provider)
{
    switch (provider) {
    case MeetingProvider::zoom: return QStringLiteral("Zoom");
    case MeetingProvider::googleMeet: return QStringLiteral("Google Meet");
    case MeetingProvider::teams: return QStringLiteral("Microsoft Teams");
    case MeetingProvider::webex: return QStringLiteral("Webex");
    case MeetingProvider::faceTime: return QStringLiteral("FaceTime");
    }
    return {};
}

} // namespace ModuleCalendar::MeetingProviders
