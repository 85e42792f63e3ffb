/*
 * Turns a time left in seconds into countdown text and works out when that text must be drawn
 * again. Both round up, so they agree on the moment a digit changes.
 */
#include <ModuleTools/Views/ToolDurationText.h>

#include <QLocale>

#include <cmath>

namespace ModuleTools::ToolDurationText {

qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<qint64>(std::ceil(seconds));
}

QString format(double seconds)
{
    // For example 244.2 becomes 245 in all: 4 minutes and 5 seconds, shown as 4:05.
    const qint64 total = wholeSeconds(seconds);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 rest = total % 60;
    const QLocale locale;
    const auto twoDigits = [&locale](qint64 value) {
        return locale.toString(value).rightJustified(2, locale.zeroDigit().front());
    };
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(locale.toString(hours), twoDigits(minutes), twoDigits(rest));
    return QStringLiteral("%1:%2").arg(locale.toString(minutes), twoDigits(rest));
}

double secondsLeft(const QDateTime& end, const QDateTime& now)
{
    const double left = static_cast<double>(now.msecsTo(end)) / 1000.0;
    return left > 0 ? left : 0;
}

double untilNextChange(double seconds)
{
    if (seconds <= 0)
        return 1;
    // With 4.3 left the text shows 5 and changes in 0.3; with exactly 5 left it changes in 1.
    const double next = seconds - (std::ceil(seconds) - 1);
    return next > 0 ? next : 1;
}

} // namespace ModuleTools::ToolDurationText
