#pragma once

#include <ModuleCalendar/Links/MeetingProvider.h>

#include <QUrl>

namespace ModuleCalendar {

// A link to an online meeting. `url` is the link exactly as found (for a wrapped safe link,
// the inner one): it is never rewritten or normalised.
struct MeetingLink {
    MeetingProvider provider = MeetingProvider::zoom;
    QUrl url;

    friend bool operator==(const MeetingLink&, const MeetingLink&) = default;
};

inline size_t qHash(const MeetingLink& link, size_t seed = 0) noexcept
{
    return qHashMulti(seed, link.provider, link.url);
}

} // namespace ModuleCalendar
