#pragma once

#include "LargeInvite.h"

#include <QByteArray>
#include <QDateTime>

// Item files a hostile feed could sync into the calendar folder: events that recur every second,
// with descriptions made of links.
namespace HostileCalendars {

inline const QByteArray zoomLink = "https://zoom.us/j/123456789";

// About `bytes` of links none of which is a meeting link, and a Zoom link last, so a search
// for the meeting link reads them all.
inline QByteArray links(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "see https://example.org/doc/" + QByteArray::number(i) + "?page=" + QByteArray::number(i % 97)
                + " or http://example.net/" + QByteArray::number(i) + " ";
    return text + zoomLink;
}

inline QByteArray stamp(const QDateTime& at)
{
    return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// One second long, every second from `start`, without end.
inline QByteArray everySecond(const QByteArray& uid, const QDateTime& start, const QByteArray& description)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART:" + stamp(start)
           + "\r\nDURATION:PT1S\r\nRRULE:FREQ=SECONDLY\r\n" + LargeInvite::folded("DESCRIPTION:" + description)
           + "END:VEVENT\r\n";
}

inline QByteArray calendar(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//hostile//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// One event every second with a 900 KB description full of links.
inline QByteArray linkedEverySecond(const QDateTime& start)
{
    return calendar(everySecond("linked", start, links(900'000)));
}

// 1,520 events every second in one file of about 1 MB.
inline QByteArray manyEverySecond(const QDateTime& start)
{
    QByteArray body;
    for (int i = 0; i < 1520; ++i)
        body += everySecond("many-" + QByteArray::number(i), start.addSecs(i), links(560));
    return calendar(body);
}

// Exactly `total` bytes: events every second whose descriptions of links fill nearly all the
// text a file may keep, beside an attachment that fills the rest.
inline QByteArray largeEverySecond(const QDateTime& start, qsizetype total, qsizetype keptLimit)
{
    QByteArray body;
    for (int i = 0;; ++i) {
        const QByteArray next = everySecond("large-" + QByteArray::number(i), start.addSecs(i), links(900'000));
        if (body.size() + next.size() > keptLimit - 65'536)
            break;
        body += next;
    }
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//hostile//EN\r\n";
    const QByteArray tail = "END:VCALENDAR\r\n";
    const QByteArray open = "BEGIN:VEVENT\r\nUID:attached\r\nSUMMARY:attached\r\nDTSTART:" + stamp(start) + "\r\n";
    const QByteArray close = "END:VEVENT\r\n";
    const qsizetype fixed = head.size() + body.size() + open.size() + close.size() + tail.size();
    // Written as one line, as some servers do, so its length is exact.
    const QByteArray name = "ATTACH;ENCODING=BASE64;VALUE=BINARY:";
    const QByteArray attachment = name + QByteArray(total - fixed - name.size() - 2, 'A') + "\r\n";
    return head + body + open + attachment + close + tail;
}

} // namespace HostileCalendars
