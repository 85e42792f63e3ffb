/*
 * Makes any text fit for one display line. cleanText() runs four steps in turn: bound the input,
 * flatten blanks and controls, reduce overgrown characters, cut to the limit. Positions are UTF-16
 * offsets, while limits count grapheme clusters, so characterEnds() translates between the two for
 * the steps that count characters. clean() applies this to every text of a status and gives none
 * if a required one ends up empty.
 */
#include <ModuleStatusBoard/Models/StatusSanitizer.h>

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace ModuleStatusBoard::StatusSanitizer {

namespace {

constexpr QChar ellipsis{0x2026};

// Invisible and direction-control characters: they could hide or reorder what the user reads.
bool isDropped(char32_t scalar)
{
    return scalar == 0x061C || scalar == 0x200B || scalar == 0x200E || scalar == 0x200F
           || (scalar >= 0x202A && scalar <= 0x202E) || scalar == 0x2060 || (scalar >= 0x2066 && scalar <= 0x2069)
           || scalar == 0xFEFF;
}

// The Unicode White_Space property.
bool isWhiteSpace(char32_t scalar)
{
    return (scalar >= 0x0009 && scalar <= 0x000D) || scalar == 0x0020 || scalar == 0x0085 || scalar == 0x00A0
           || scalar == 0x1680 || (scalar >= 0x2000 && scalar <= 0x200A) || scalar == 0x2028 || scalar == 0x2029
           || scalar == 0x202F || scalar == 0x205F || scalar == 0x3000;
}

// General category Cc.
bool isControl(char32_t scalar) { return scalar <= 0x001F || (scalar >= 0x007F && scalar <= 0x009F); }

// Length in UTF-16 units of the scalar at `position`; a lone surrogate counts as one scalar.
qsizetype scalarLength(QStringView text, qsizetype position)
{
    if (text[position].isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return 2;
    return 1;
}

char32_t scalarAt(QStringView text, qsizetype position)
{
    if (scalarLength(text, position) == 2)
        return QChar::surrogateToUcs4(text[position], text[position + 1]);
    return text[position].unicode();
}

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype position = 0; position < text.size(); position += scalarLength(text, position))
        ++count;
    return count;
}

// End offsets of the first `count` characters (fewer when the text has fewer). Segments a
// growing window rather than the whole text, so a huge text costs only what is looked at.
// A boundary inside the window is final: grapheme rules look only at what precedes it and the
// one scalar after it.
std::vector<qsizetype> characterEnds(QStringView text, qsizetype count)
{
    std::vector<qsizetype> ends;
    if (text.isEmpty() || count <= 0)
        return ends;
    // Two units a character is only a first guess. With a count of 61 the window starts at 122
    // units and doubles to 244, 488 and so on until enough ends are found or the text runs out.
    qsizetype window = std::min(text.size(), count * 2);
    for (;;) {
        // Moves the window's end past a surrogate pair that it would otherwise split.
        if (window < text.size() && text[window - 1].isHighSurrogate())
            ++window;
        ends.clear();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.first(window));
        while (qsizetype(ends.size()) < count) {
            const qsizetype position = finder.toNextBoundary();
            // A boundary at the window's end may exist only because the text was cut there; a
            // combining mark may follow, so it counts only when the window reaches the real end.
            if (position == -1 || (position == window && window < text.size()))
                break;
            ends.push_back(position);
        }
        if (qsizetype(ends.size()) == count || window == text.size())
            return ends;
        window = std::min(text.size(), window * 2);
    }
}

// Counts characters before any cleaning, so a text that opens with 1024 spaces cleans to nothing,
// even if words follow.
QString prefix(const QString& text)
{
    const std::vector<qsizetype> ends = characterEnds(text, inputLimit);
    if (ends.empty())
        return {};
    return ends.back() == text.size() ? text : text.left(ends.back());
}

QString flatten(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (qsizetype position = 0; position < text.size();) {
        const qsizetype length = scalarLength(text, position);
        const char32_t scalar = scalarAt(text, position);
        if (isDropped(scalar)) {
            // Skipped without a trace, so it neither joins nor separates words.
        } else if (isWhiteSpace(scalar) || isControl(scalar)) {
            // The space is only noted here and written before the next visible scalar, so blanks
            // at either end vanish: "  a \t b " becomes "a b".
            pendingSpace = !result.isEmpty();
        } else {
            if (pendingSpace)
                result.append(QLatin1Char(' '));
            result.append(text.sliced(position, length));
            pendingSpace = false;
        }
        position += length;
    }
    return result;
}

bool isOvergrown(QStringView character)
{
    // A scalar takes at least one unit, so a character under 17 units can't hold 17 scalars and
    // needs no count.
    return character.size() >= overgrownScalarCount && scalarCount(character) >= overgrownScalarCount;
}

QString tame(const QString& text)
{
    // A text has no more characters than units, so this count covers it whole, in a single pass.
    const std::vector<qsizetype> ends = characterEnds(text, text.size());
    const auto overgrownAt = [&](size_t index) {
        const qsizetype start = index == 0 ? 0 : ends[index - 1];
        return isOvergrown(QStringView(text).sliced(start, ends[index] - start));
    };
    // Looks for a first overgrown character, so that a text without one is returned without being
    // rebuilt.
    size_t index = 0;
    while (index < ends.size() && !overgrownAt(index))
        ++index;
    if (index == ends.size())
        return text;

    QString result;
    result.reserve(text.size());
    // An overgrown character keeps only its first scalar: a letter with 16 combining marks becomes
    // the bare letter, while one with 15 stays whole.
    for (index = 0; index < ends.size(); ++index) {
        const qsizetype start = index == 0 ? 0 : ends[index - 1];
        const QStringView character = QStringView(text).sliced(start, ends[index] - start);
        if (isOvergrown(character))
            result.append(character.first(scalarLength(character, 0)));
        else
            result.append(character);
    }
    return result;
}

QString cut(const QString& text, qsizetype limit)
{
    // One character beyond the limit is enough to tell whether the text is too long.
    const std::vector<qsizetype> ends = characterEnds(text, limit + 1);
    if (qsizetype(ends.size()) <= limit)
        return text;
    // One place is given to the ellipsis, and blanks before it are dropped. With a limit of 6,
    // "abcd efgh" first keeps five characters, then four, and gives "abcd…".
    qsizetype kept = limit - 1;
    const auto startOf = [&](qsizetype index) { return index == 0 ? qsizetype(0) : ends[index - 1]; };
    while (kept > 0 && isWhiteSpace(scalarAt(text, startOf(kept - 1))))
        --kept;
    return text.left(startOf(kept)) + ellipsis;
}

} // namespace

// The order matters: dropping an invisible scalar can join marks to the letter before it, so
// overgrown characters are judged after flattening, and the cut counts the final characters.
QString cleanText(const QString& text, qsizetype limit) { return cut(tame(flatten(prefix(text))), limit); }

std::optional<QString> cleanOptional(const std::optional<QString>& text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    QString cleaned = cleanText(*text, limit);
    if (cleaned.isEmpty())
        return std::nullopt;
    return cleaned;
}

std::optional<StatusUpdate> clean(const StatusUpdate& update)
{
    QString source = cleanText(update.source, sourceLimit);
    QString title = cleanText(update.title, titleLimit);
    if (source.isEmpty() || title.isEmpty())
        return std::nullopt;
    // A key that cleans to nothing becomes none, so the title then identifies the row.
    return StatusUpdate{std::move(source), std::move(title), cleanOptional(update.detail, detailLimit), update.state,
                        cleanOptional(update.key, keyLimit)};
}

} // namespace ModuleStatusBoard::StatusSanitizer
