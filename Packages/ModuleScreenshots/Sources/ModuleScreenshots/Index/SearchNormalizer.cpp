#include <ModuleScreenshots/Index/SearchNormalizer.h>

#include <HubCore/Text/TextFolding.h>

#include <QSet>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace ModuleScreenshots::SearchNormalizer {

namespace {

bool extendsCluster(UChar32 c)
{
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

// ı, İ and I become i when they stand alone as a character: a following combining mark makes
// another character, unless it is the dot that makes I canonically equal to İ.
QString applyTurkishRule(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status))
        return text.toString();

    icu::UnicodeString out;
    const int32_t length = decomposed.length();
    for (int32_t i = 0; i < length;) {
        const UChar32 c = decomposed.char32At(i);
        int32_t next = i + U16_LENGTH(c);
        if (c == u'I' || c == 0x0131) {
            int32_t end = next;
            if (c == u'I' && end < length && decomposed.char32At(end) == 0x0307)
                ++end;
            if (end >= length || !extendsCluster(decomposed.char32At(end))) {
                out.append(UChar32(u'i'));
                i = end;
                continue;
            }
        }
        out.append(c);
        i = next;
    }
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace

bool isWordCharacter(char32_t c)
{
    // The full-text table's tokenizer categories ('L* N* Co M*'): a spacing mark belongs to its
    // word, as in Devanagari or Tamil, instead of splitting it.
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK | U_GC_M_MASK)) != 0;
}

QString normalize(QStringView text) { return HubCore::TextFolding::fold(applyTurkishRule(text)); }

QStringList tokens(QStringView text)
{
    const QString normalized = normalize(text);
    QStringList result;
    QString current;
    const qsizetype length = normalized.size();
    for (qsizetype i = 0; i < length;) {
        char32_t c = normalized.at(i).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < length && normalized.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(normalized.at(i), normalized.at(i + 1));
            width = 2;
        }
        if (isWordCharacter(UChar32(c))) {
            current.append(normalized.mid(i, width));
        } else if (!current.isEmpty()) {
            result.append(current);
            current.clear();
        }
        i += width;
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

std::optional<QString> matchExpression(QStringView query)
{
    const QStringList words = tokens(query);
    if (words.isEmpty())
        return std::nullopt;
    // A word that repeats or starts another word of the query is implied by that word, so
    // leaving it out matches the same rows and keeps a pasted page from costing minutes.
    QStringList sorted = words;
    sorted.sort();
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QSet<QString> implied;
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        if (sorted[i + 1].startsWith(sorted[i]))
            implied.insert(sorted[i]);
    }
    QStringList terms;
    QSet<QString> written;
    for (const QString& word : words) {
        if (implied.contains(word) || written.contains(word))
            continue;
        written.insert(word);
        terms.append(QLatin1Char('"') + word + QStringLiteral("\"*"));
    }
    return terms.join(QLatin1Char(' '));
}

} // namespace ModuleScreenshots::SearchNormalizer
