/*
 * Drops long binary values from calendar text arriving in pieces and passes other lines on byte
 * for byte until the limit is hit. feed() holds the start of a line in m_pending up to the first
 * unquoted colon, where decide() judges the unfolded copy in m_head and picks the mode for the
 * rest. A line is settled by endLine() only when the next one begins, because that byte tells a
 * fold from a new line, so finish() has to be called for the last line.
 */
#include <ModuleCalendar/Store/IcsSifter.h>

#include <QList>

#include <cstring>

namespace ModuleCalendar {

namespace {

// Whether a property, by its name and parameters, holds binary data.
bool isBinary(const QByteArray& head)
{
    QList<QByteArray> parts;
    qsizetype from = 0;
    bool quoted = false;
    // Runs one past the end so the last part is closed too. A semicolon inside quotes does not
    // split: X;A="b;c";VALUE=BINARY gives three parts.
    for (qsizetype at = 0; at <= head.size(); ++at) {
        if (at < head.size() && head[at] == '"')
            quoted = !quoted;
        if (at == head.size() || (head[at] == ';' && !quoted)) {
            parts.append(head.mid(from, at - from).trimmed().toUpper());
            from = at + 1;
        }
    }
    if (parts.isEmpty())
        return false;
    // Judged by name alone, so an ATTACH holding just a link is held as binary too, and kept if
    // short.
    if (parts.first() == "ATTACH")
        return true;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray& parameter = parts[i];
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = parameter.left(equals).trimmed();
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        if ((name == "VALUE" && value == "BINARY") || (name == "ENCODING" && value == "BASE64"))
            return true;
    }
    return false;
}

} // namespace

void IcsSifter::keep(QByteArrayView bytes)
{
    if (m_overLimit)
        return;
    // Exactly the limit still fits. Going over it drops what was kept, and the flag stays set, so
    // nothing partial is left to use.
    if (m_kept.size() + bytes.size() > m_keptLimit) {
        m_overLimit = true;
        m_kept.clear();
        m_pending.clear();
        return;
    }
    m_kept.append(bytes);
}

void IcsSifter::endLine()
{
    // An undecided line (no colon) goes to the parser to judge; a short binary value stays.
    if (m_mode == Mode::head || m_mode == Mode::binary)
        keep(m_pending);
    m_pending.clear();
    m_head.clear();
    m_quoted = false;
}

void IcsSifter::decide()
{
    // m_pending already includes the colon. For a binary value it stays held, so name and value
    // are later kept or dropped together.
    if (isBinary(m_head)) {
        m_mode = Mode::binary;
        return;
    }
    keep(m_pending);
    m_pending.clear();
    m_mode = Mode::value;
}

bool IcsSifter::feed(QByteArrayView piece)
{
    const char* data = piece.data();
    const qsizetype size = piece.size();
    qsizetype at = 0;
    while (at < size && !m_overLimit) {
        if (m_atLineStart) {
            m_atLineStart = false;
            const char first = data[at];
            // ATT, a line break, a blank and ACH leave ATTACH in m_head, while m_pending has the
            // raw bytes. Past the head, the blank falls through and counts as part of the value.
            const bool folded = m_inLine && (first == ' ' || first == '\t');
            if (!folded) {
                if (m_inLine)
                    endLine();
                m_inLine = true;
                m_mode = Mode::head;
            } else if (m_mode == Mode::head) {
                // The fold's blank belongs to no name: raw only.
                m_pending.append(first);
                ++at;
                continue;
            }
        }
        if (m_mode == Mode::head) {
            // A run of plain name or parameter bytes at once.
            qsizetype run = at;
            while (run < size && data[run] != ':' && data[run] != '"' && data[run] != '\r' && data[run] != '\n')
                ++run;
            if (run > at) {
                const QByteArrayView plain(data + at, run - at);
                m_pending.append(plain);
                m_head.append(plain);
                at = run;
            } else {
                const char c = data[at++];
                m_pending.append(c);
                if (c == '\n') {
                    m_atLineStart = true;
                } else if (c == ':' && !m_quoted) {
                    decide();
                    continue;
                } else if (c != '\r') {
                    if (c == '"')
                        m_quoted = !m_quoted;
                    m_head.append(c);
                }
            }
            // The line then passes as a value without a look by isBinary(), which bounds how much
            // a head without a colon can hold.
            if (m_pending.size() > headLimit) {
                keep(m_pending);
                m_pending.clear();
                m_mode = Mode::value;
            }
            continue;
        }
        // A value runs to the end of its physical line; taken a span at a time.
        const void* found = std::memchr(data + at, '\n', static_cast<size_t>(size - at));
        const qsizetype end = found ? static_cast<const char*>(found) - data + 1 : size;
        const QByteArrayView span(data + at, end - at);
        switch (m_mode) {
        case Mode::value: keep(span); break;
        case Mode::binary:
            m_pending.append(span);
            // The count includes name, parameters and folds: 4096 bytes stay held, 4097 are
            // dropped and the rest of the line is skipped.
            if (m_pending.size() > binaryLineLimit) {
                m_leftOut += m_pending.size();
                m_pending.clear();
                m_mode = Mode::skip;
            }
            break;
        case Mode::skip: m_leftOut += span.size(); break;
        case Mode::head: break;
        }
        at = end;
        if (found)
            m_atLineStart = true;
    }
    return !m_overLimit;
}

bool IcsSifter::finish()
{
    if (m_inLine && !m_overLimit)
        endLine();
    m_inLine = false;
    return !m_overLimit;
}

} // namespace ModuleCalendar
