#pragma once

#include <ModuleCalendar/Links/MeetingLink.h>

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace ModuleCalendar {

struct EventRecord;

// Finds online-meeting links in event text and decides whether one URL is a meeting link,
// from the URL's parts alone (nothing here touches the network). Pure functions: any thread.
//
// A URL is a meeting link only when it is https on the default port (or 443), carries no user
// information, and its host and path match one service of the host table; a link wrapped by
// Outlook's safe-links protection is unwrapped once and the inner link must pass every rule
// again. Anything else - malformed, another scheme, a port, user information, an unknown
// host - is simply no link.
namespace MeetingLinkParser {

// A run of UTF-16 code units in a text.
struct LinkRange {
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const LinkRange&, const LinkRange&) = default;
};

std::optional<MeetingLink> meetingLink(const QUrl& url, bool unwrapsSafeLinks);

// The event's link: its URL field, then each secure link of its location, then of its notes;
// the first meeting link wins.
std::optional<MeetingLink> meetingLink(const EventRecord& record);
std::optional<MeetingLink> meetingLink(const std::optional<QUrl>& url, const std::optional<QString>& location,
                                       const std::optional<QString>& notes);

// The web links of `text` in text order, not overlapping; one forward pass, so the time grows
// linearly with the text however many "http" fragments it holds.
QList<LinkRange> linkRanges(QStringView text);

// The https links of `text` that parse strictly, with "&amp;" read as "&".
QList<QUrl> links(QStringView text);

// `location` without its web links and without the separators left at its ends.
QString removingLinks(const QString& location);

} // namespace MeetingLinkParser

} // namespace ModuleCalendar
