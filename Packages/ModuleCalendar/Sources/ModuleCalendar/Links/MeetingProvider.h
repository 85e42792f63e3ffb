#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace ModuleCalendar {

// The online-meeting services whose links the calendar recognises, in their listed order.
enum class MeetingProvider { zoom, googleMeet, teams, webex, faceTime };

namespace MeetingProviders {

QList<MeetingProvider> allCases();
QString toString(MeetingProvider provider);
// No provider for any other raw value.
std::optional<MeetingProvider> fromString(const QString& rawValue);
// Service names are fixed English, never translated.
QString displayName(MeetingProvider provider);

} // namespace MeetingProviders

inline size_t qHash(MeetingProvider provider, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(provider), seed);
}

} // namespace ModuleCalendar
