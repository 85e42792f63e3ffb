/*
 * Folds text for matching by passing it through ICU in fixed stages: width mapping, case folding,
 * decomposition, mark removal and recomposition. Each stage works on the previous one's result, so
 * their order decides what matches. If ICU reports a failure at a checked step, the input comes
 * back unfolded.
 */
#include <HubCore/Text/TextFolding.h>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace HubCore::TextFolding {

namespace {

icu::UnicodeString toUnicode(QStringView text)
{
    // The explicit length matters because a string view need not end in a null character.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Full- and half-width forms to their plain counterparts; every other code point as it is.
icu::UnicodeString foldWidth(const icu::UnicodeString& text, const icu::Normalizer2& nfkd)
{
    icu::UnicodeString out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const auto type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString mapped;
        // The fullwidth letter U+FF26 becomes a plain F, while the ligature U+FB01 has another
        // decomposition type and is copied as it is.
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd.getDecomposition(c, mapped))
            out.append(mapped);
        else
            out.append(c);
    }
    return out;
}

} // namespace

QString fold(QStringView text)
{
    if (text.isEmpty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();

    icu::UnicodeString folded = foldWidth(toUnicode(text), *nfkd);
    // Folding runs before marks are removed because it can produce some: U+0130 becomes an i
    // followed by U+0307, which the loop below drops.
    folded.foldCase(U_FOLD_CASE_DEFAULT);

    const icu::UnicodeString decomposed = nfd->normalize(folded, status);
    if (U_FAILURE(status))
        return text.toString();
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
    }
    const icu::UnicodeString composed = nfc->normalize(bare, status);
    if (U_FAILURE(status))
        return text.toString();
    return toQString(composed);
}

} // namespace HubCore::TextFolding
