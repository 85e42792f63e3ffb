#pragma once

#include <QByteArray>
#include <QDateTime>

// An invitation as a mail server hands it on through CalDAV: a Teams meeting whose agenda
// travels inline as a base64 attachment, beside an HTML copy of the description.
namespace LargeInvite {

inline const QByteArray teamsLink =
    "https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjQ5ZmE2%40thread.v2/0?context=%7b%22Tid%22%3a%22a%22%7d";

// Folds a content line at 75 octets, as the format asks.
inline QByteArray folded(const QByteArray& line)
{
    QByteArray out;
    for (qsizetype at = 0; at < line.size(); at += at == 0 ? 75 : 74) {
        if (at > 0)
            out += "\r\n ";
        out += line.mid(at, at == 0 ? 75 : 74);
    }
    return out + "\r\n";
}

inline QByteArray base64Of(qsizetype bytes)
{
    QByteArray raw(bytes * 3 / 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return raw.toBase64();
}

struct Options {
    QByteArray uid = "review";
    QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());
    qsizetype attachment = 1'500'000; // bytes of base64
    qsizetype total = 2'000'000;      // bytes of the file, about
    bool foldsAttachment = true;      // some servers write it as one line
};

inline QByteArray make(const Options& options = {})
{
    const auto stamp = [](const QDateTime& at) {
        return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    QByteArray head = "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nPRODID:Microsoft Exchange Server 2010\r\nVERSION:2.0\r\n"
                      "BEGIN:VEVENT\r\n";
    head += folded("ORGANIZER;CN=Ada Lovelace:mailto:ada@example.org");
    head += folded("ATTENDEE;ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE;CN=Me:mailto:me@example.org");
    head += folded("DESCRIPTION;LANGUAGE=en-US:The deck is attached.\\n\\n________________\\nMicrosoft Teams "
                   "meeting\\nJoin on your computer\\, mobile app or room device\\nClick here to join the meeting<"
                   + teamsLink + ">\\nMeeting ID: 123 456 789\\n________________");
    head += "UID:" + options.uid + "\r\nSUMMARY;LANGUAGE=en-US:Quarterly review\r\n";
    head += "DTSTART:" + stamp(options.start) + "\r\nDTEND:" + stamp(options.start.addSecs(3600)) + "\r\n";
    head += "LOCATION;LANGUAGE=en-US:Microsoft Teams Meeting\r\nSTATUS:CONFIRMED\r\n";
    const QByteArray attachment = "ATTACH;ENCODING=BASE64;VALUE=BINARY;X-FILENAME=deck.pptx:"
                                  + base64Of(options.attachment);
    QByteArray body = options.foldsAttachment ? folded(attachment) : attachment + "\r\n";
    const QByteArray tail = "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // The rest is the HTML copy of the description, which the calendar does not read.
    const qsizetype room = std::max<qsizetype>(0, options.total - head.size() - body.size() - tail.size() - 64);
    QByteArray html = "X-ALT-DESC;FMTTYPE=text/html:<html><body>";
    while (html.size() < room)
        html += "<p>Agenda item: numbers\\, plans and the road ahead.</p>";
    body += folded(html + "</body></html>");
    return head + body + tail;
}

} // namespace LargeInvite
