/*
 * Makes a device's raw name fit to show, in three steps: filter it code point by code point,
 * collapse its whitespace, then shorten it if it is still over the limit. The length is checked
 * last, so removed characters do not count toward it.
 */
#include <ModuleDevices/Models/DeviceDisplayName.h>

#include <QList>

#include <algorithm>

namespace ModuleDevices {

namespace {

bool isLineBreak(uint c) { return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029; }

// Marks and overrides that reorder text, and invisible spaces that hide what a name says.
bool isHidden(uint c)
{
    return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || c == 0x2060
           || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Cuts at `index` without splitting a surrogate pair.
qsizetype safeCut(const QString& text, qsizetype index)
{
    // A low surrogate at the cut means its high half sits just before, so the cut moves back one
    // unit and the pair stays whole on the right side.
    if (index > 0 && index < text.size() && text.at(index).isLowSurrogate())
        return index - 1;
    return index;
}

} // namespace

QString deviceDisplayName(const QString& rawName)
{
    QString cleaned;
    // The cap keeps a huge name from reserving memory to match its size.
    cleaned.reserve(std::min(rawName.size(), deviceDisplayNameLimit * 4));
    for (const uint c : rawName.toUcs4()) {
        // Tested before the control category, which also covers tab and newline; dropping them
        // there would turn "a\nb" into "ab" instead of "a b".
        if (isLineBreak(c) || c == u'\t') {
            cleaned += QLatin1Char(' ');
            continue;
        }
        if (isHidden(c) || QChar::category(c) == QChar::Other_Control)
            continue;
        cleaned += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    cleaned = cleaned.simplified();
    if (cleaned.size() <= deviceDisplayNameLimit)
        return cleaned;
    const qsizetype half = deviceDisplayNameLimit / 2;
    // For 1000 units with no pair at either cut, the head is 0 to 256 and the tail starts at 745:
    // 256 + 1 for the ellipsis + 255 = 512.
    const qsizetype headEnd = safeCut(cleaned, half);
    const qsizetype tailStart = safeCut(cleaned, cleaned.size() - (half - 1));
    return cleaned.left(headEnd) + QChar(0x2026) + cleaned.mid(tailStart);
}

} // namespace ModuleDevices
