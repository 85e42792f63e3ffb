/*
 * Copies a text one UTF-16 unit at a time, leaving out control and direction-control characters,
 * until the length cap is reached.
 */
#include <ModuleTurkey/Views/OutsideText.h>

namespace ModuleTurkey::OutsideText {

namespace {

bool isBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString displayable(QStringView text, qsizetype maximumLength)
{
    QString out;
    out.reserve(std::min(text.size(), maximumLength));
    for (const QChar c : text) {
        // Measures what has been kept, so dropped characters use up none of the cap.
        if (out.size() >= maximumLength)
            break;
        if (c.category() == QChar::Other_Control || isBidiControl(c.unicode()))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace ModuleTurkey::OutsideText
