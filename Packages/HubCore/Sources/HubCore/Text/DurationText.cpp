/*
 * Turns a number of seconds into short translated text of at most two neighbouring units. The
 * public functions lead to written(), which cuts the input to whole seconds, splits it over the
 * allowed units and words the largest non-zero one, plus the unit right below it when that is not
 * zero. ago() wraps the same text, with wording of its own for zero.
 */
#include <HubCore/Text/DurationText.h>

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace HubCore::DurationText {

namespace {

// Indexed by the numeric value of Unit, so both must keep the same order, largest first.
constexpr std::array<qint64, 4> unitSeconds{86400, 3600, 60, 1};
// About 31,000 years: far beyond any duration shown, and safe from overflow below.
constexpr double longestSeconds = 1e12;

enum class Width { abbreviated, narrow };

// Negative, infinite and NaN input counts as zero. Fractions are dropped, so 59.9 gives 59; the
// cap comes before the cast because converting an out-of-range double is undefined.
qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return static_cast<qint64>(std::floor(std::min(seconds, longestSeconds)));
}

QString unitText(Unit unit, qint64 value, Width width)
{
    // translate() takes its count as an int, which also picks the plural form, so larger values
    // are held at the int maximum.
    const int n = static_cast<int>(std::min<qint64>(value, std::numeric_limits<int>::max()));
    const bool isNarrow = width == Width::narrow;
    switch (unit) {
    case Unit::days:
        return isNarrow ? QCoreApplication::translate("HubCore::DurationText", "%Lnd", "narrow days", n)
                        : QCoreApplication::translate("HubCore::DurationText", "%Ln d", "abbreviated days", n);
    case Unit::hours:
        return isNarrow ? QCoreApplication::translate("HubCore::DurationText", "%Lnh", "narrow hours", n)
                        : QCoreApplication::translate("HubCore::DurationText", "%Ln hr", "abbreviated hours", n);
    case Unit::minutes:
        return isNarrow ? QCoreApplication::translate("HubCore::DurationText", "%Lnm", "narrow minutes", n)
                        : QCoreApplication::translate("HubCore::DurationText", "%Ln min", "abbreviated minutes", n);
    case Unit::seconds: break;
    }
    return isNarrow ? QCoreApplication::translate("HubCore::DurationText", "%Lns", "narrow seconds", n)
                    : QCoreApplication::translate("HubCore::DurationText", "%Ln sec", "abbreviated seconds", n);
}

QString written(double seconds, Unit largest, Unit smallest, Width width)
{
    const auto first = static_cast<std::size_t>(largest);
    // If `smallest` is a larger unit than `largest`, only `largest` is used.
    const auto last = std::max(first, static_cast<std::size_t>(smallest));
    qint64 rest = wholeSeconds(seconds);
    std::array<qint64, 4> values{};
    for (std::size_t index = first; index <= last; ++index) {
        // The largest allowed unit takes all that lies above it: 90000 seconds from hours down
        // gives 25 hours, not a day and an hour.
        values[index] = rest / unitSeconds[index];
        rest %= unitSeconds[index];
    }

    std::optional<std::size_t> leading;
    for (std::size_t index = first; index <= last && !leading; ++index) {
        if (values[index] != 0)
            leading = index;
    }
    // Nothing reached the smallest unit, so that unit is shown as zero: 30 seconds down to minutes
    // gives "0 min".
    if (!leading)
        return unitText(static_cast<Unit>(last), 0, width);

    QString text = unitText(static_cast<Unit>(*leading), values[*leading], width);
    const std::size_t next = *leading + 1;
    // Only the unit directly below counts. 3605 seconds is 1 hour, 0 minutes and 5 seconds, and
    // reads "1 hr" with the seconds left out.
    if (next <= last && values[next] != 0) {
        const QString second = unitText(static_cast<Unit>(next), values[next], width);
        text = width == Width::narrow
                   ? QCoreApplication::translate("HubCore::DurationText", "%1 %2", "two narrow units, largest first")
                         .arg(text, second)
                   : QCoreApplication::translate("HubCore::DurationText", "%1, %2",
                                                 "two abbreviated units, largest first")
                         .arg(text, second);
    }
    return text;
}

} // namespace

QString abbreviated(double seconds, Unit largest, Unit smallest)
{
    return written(seconds, largest, smallest, Width::abbreviated);
}

QString narrow(double seconds, Unit largest, Unit smallest)
{
    return written(seconds, largest, smallest, Width::narrow);
}

QString relative(double seconds) { return abbreviated(seconds); }

QString ago(double seconds)
{
    // Also taken for anything under one second and for negative or non-finite input, as
    // wholeSeconds() maps them all to zero.
    if (wholeSeconds(seconds) == 0)
        return QCoreApplication::translate("HubCore::DurationText", "just now");
    return QCoreApplication::translate("HubCore::DurationText", "%1 ago", "a time in the past").arg(relative(seconds));
}

} // namespace HubCore::DurationText
