#include <ModuleShipments/Models/TrackingNumber.h>

#include <QChar>

namespace ModuleShipments::TrackingNumber {

namespace {

// Unicode space separators, tab, line feed to carriage return, next line, and the line and
// paragraph separators.
bool isWhitespaceOrNewline(char32_t scalar)
{
    if (scalar >= 0x09 && scalar <= 0x0D)
        return true;
    if (scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029)
        return true;
    return QChar::category(scalar) == QChar::Separator_Space;
}

bool isAllowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-';
}

} // namespace

std::optional<QString> normalized(QStringView text)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), 4 * longest));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t scalar = text[i].unicode();
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (isWhitespaceOrNewline(scalar)) {
            i += pair ? 1 : 0;
            continue;
        }
        // No upper-casing halves a text, so one this long can never become a number: stop early.
        if (kept.size() > 2 * longest)
            return std::nullopt;
        kept.append(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    const QString upper = kept.toUpper();
    if (upper.size() < shortest || upper.size() > longest)
        return std::nullopt;
    for (const QChar c : upper) {
        if (!isAllowed(c))
            return std::nullopt;
    }
    return upper;
}

bool isNormalized(QStringView text)
{
    const auto result = normalized(text);
    return result && *result == text;
}

} // namespace ModuleShipments::TrackingNumber
