#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace ModuleCalendar {

// Streams one item file and keeps what the calendar reads of it: every content line, except
// that an attachment (ATTACH) or any other binary value (VALUE=BINARY, ENCODING=BASE64) longer
// than `binaryLineLimit` is left out whole, never held. So an invitation carrying megabytes of
// attachment costs a few kilobytes; past `keptLimit` bytes kept, the item is too large.
// Folded lines are followed across pieces, however the file is cut into them.
class IcsSifter {
public:
    static constexpr qsizetype binaryLineLimit = 4096;
    // Name and parameters longer than this are no property worth a look: kept as they are.
    static constexpr qsizetype headLimit = 4096;

    explicit IcsSifter(qsizetype keptLimit) : m_keptLimit(keptLimit) {}

    // False once more than the limit is kept; later pieces are ignored.
    bool feed(QByteArrayView piece);
    // Settles the last line; false when the item is too large.
    bool finish();

    bool isOverLimit() const { return m_overLimit; }
    const QByteArray& kept() const { return m_kept; }
    QByteArray takeKept() { return std::move(m_kept); }
    // Bytes of binary values left out.
    qint64 leftOut() const { return m_leftOut; }

private:
    enum class Mode {
        head,   // the name and parameters, up to the first unquoted colon
        value,  // a value kept
        binary, // a binary value, held until it proves too long
        skip,   // a binary value too long: left out
    };

    void endLine();
    void decide();
    void keep(QByteArrayView bytes);

    qsizetype m_keptLimit;
    QByteArray m_kept;
    QByteArray m_pending; // the raw bytes of the line while undecided or binary
    QByteArray m_head;    // its name and parameters, unfolded
    Mode m_mode = Mode::head;
    bool m_inLine = false;     // a content line has begun
    bool m_atLineStart = true; // the next byte begins a physical line
    bool m_quoted = false;
    bool m_overLimit = false;
    qint64 m_leftOut = 0;
};

} // namespace ModuleCalendar
