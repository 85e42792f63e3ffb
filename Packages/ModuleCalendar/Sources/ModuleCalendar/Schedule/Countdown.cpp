#include <ModuleCalendar/Schedule/Countdown.h>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar::Countdown {

QList<double> marks(double target, double now, qint64 limit)
{
    if (!(target > now))
        return {};
    // In floating point first: a far target's minute count does not fit an integer.
    const double minutes = std::floor((target - now) / 60);
    const qint64 upper = limit <= 1 ? 0 : minutes >= double(limit - 1) ? limit - 1 : qint64(minutes);
    QList<double> result;
    result.reserve(upper + 1);
    for (qint64 k = upper; k >= 0; --k) {
        const double mark = target - double(k) * 60;
        // Far from 1970 a minute can vanish in rounding; keep each instant once.
        if (mark > now && (result.isEmpty() || mark > result.last()))
            result.append(mark);
    }
    return result;
}

} // namespace ModuleCalendar::Countdown
