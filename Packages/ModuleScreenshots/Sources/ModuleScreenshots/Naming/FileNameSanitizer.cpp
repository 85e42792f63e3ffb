/*
 * Turns free text into a file name slug by lower-casing it first and then walking its grapheme
 * clusters. Each list entry is one cluster or one dash, so the length limit counts visible
 * characters and cutting the list does not split one.
 */
#include <ModuleScreenshots/Naming/FileNameSanitizer.h>

#include <ModuleScreenshots/Naming/NamingText.h>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace ModuleScreenshots::FileNameSanitizer {

namespace {

QString turkishLowerNfc(QStringView text)
{
    icu::UnicodeString value(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    value.toLower(icu::Locale("tr"));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status)) {
        icu::UnicodeString composed = nfc->normalize(value, status);
        if (U_SUCCESS(status))
            value = composed;
    }
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

} // namespace

std::optional<QString> sanitize(QStringView text, int maximumLength)
{
    if (maximumLength <= 0)
        return std::nullopt;
    QList<QString> slug;
    // Remembers skipped characters and writes the dash only before the next letter or number, so
    // none appears at either end.
    bool gap = false;
    for (const QString& cluster : NamingText::graphemes(turkishLowerNfc(text))) {
        if (NamingText::isLetterOrNumber(cluster)) {
            if (gap && !slug.isEmpty())
                slug.append(QStringLiteral("-"));
            slug.append(cluster);
            gap = false;
        } else {
            gap = true;
        }
    }

    if (slug.size() > maximumLength) {
        slug.resize(maximumLength);
        const qsizetype dash = slug.lastIndexOf(QStringLiteral("-"));
        // With a limit of 60, a last dash at index 50 drops 10 entries and is cut there; one at 47
        // would drop 13, so the word stays broken instead.
        if (dash >= 0 && slug.size() - dash <= 12 && dash >= maximumLength / 2)
            slug.resize(dash);
    }
    while (!slug.isEmpty() && slug.last() == QLatin1String("-"))
        slug.removeLast();
    if (slug.isEmpty())
        return std::nullopt;
    return slug.join(QString());
}

} // namespace ModuleScreenshots::FileNameSanitizer
