/*
 * Runs one text through link finding, link classification with the flag both ways, and link
 * removal; only the ranges are checked, the rest must just not crash.
 */
#include "FuzzTargets.h"

#include <ModuleCalendar/Links/MeetingLinkParser.h>

namespace BrimvaleFuzz::MeetingLinks {

// An event's notes, location or URL, scanned for a meeting link.
int fuzzOne(const uint8_t* data, size_t size)
{
    namespace Parser = ModuleCalendar::MeetingLinkParser;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // Offsets count UTF-16 units: in a text of 10, start 4 with length 6 just fits.
    for (const Parser::LinkRange& range : Parser::linkRanges(text))
        require(range.start >= 0 && range.length > 0 && range.start + range.length <= text.size(),
                "a link range outside the text");
    for (const QUrl& url : Parser::links(text)) {
        (void)Parser::meetingLink(url, true);
        (void)Parser::meetingLink(url, false);
    }
    (void)Parser::removingLinks(text);
    (void)Parser::meetingLink(QUrl(text), true);
    return 0;
}

} // namespace BrimvaleFuzz::MeetingLinks
