/*
 * Splits and classifies text for the namers, with Qt finding grapheme boundaries and ICU supplying
 * character properties. The cluster predicates look only at the first code point, while line
 * splitting and trimming walk single UTF-16 units, which is enough because the line breaks are in
 * the BMP too. A line break counts for isWhitespace() but not for trimSpaces(), so the two are not
 * interchangeable.
 */
#include <ModuleScreenshots/Naming/NamingText.h>

#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

namespace ModuleScreenshots::NamingText {

namespace {

// An empty cluster gives 0, which is neither letter, number nor whitespace, so the predicates
// answer false for it.
char32_t firstCodePoint(QStringView cluster)
{
    if (cluster.isEmpty())
        return 0;
    if (cluster.size() > 1 && cluster[0].isHighSurrogate() && cluster[1].isLowSurrogate())
        return QChar::surrogateToUcs4(cluster[0], cluster[1]);
    return cluster[0].unicode();
}

bool isSpace(char32_t c) { return u_isUWhiteSpace(UChar32(c)) && !isLineBreak(c); }

} // namespace

QList<QString> graphemes(QStringView text)
{
    QList<QString> out;
    if (text.isEmpty())
        return out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype start = 0;
    // toNextBoundary() returns -1 once the end has been passed, which stops the loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        out.append(text.mid(start, end - start).toString());
        start = end;
    }
    return out;
}

bool isLetter(QStringView cluster) { return (U_GET_GC_MASK(UChar32(firstCodePoint(cluster))) & U_GC_L_MASK) != 0; }

bool isLetterOrNumber(QStringView cluster)
{
    return (U_GET_GC_MASK(UChar32(firstCodePoint(cluster))) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isWhitespace(QStringView cluster) { return u_isUWhiteSpace(UChar32(firstCodePoint(cluster))); }

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

QList<QString> lines(QStringView text)
{
    QList<QString> out;
    qsizetype start = 0;
    // Runs one step past the last character to flush a line with no break after it: "a\r\n\nb"
    // gives "a" and "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i].unicode())) {
            if (i > start)
                out.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    return out;
}

QString trimSpaces(QStringView line)
{
    // Every space character is in the BMP.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isSpace(line[begin].unicode()))
        ++begin;
    while (end > begin && isSpace(line[end - 1].unicode()))
        --end;
    return line.mid(begin, end - begin).toString();
}

} // namespace ModuleScreenshots::NamingText
