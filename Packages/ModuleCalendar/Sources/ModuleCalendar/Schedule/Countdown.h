#pragma once

#include <QList>

namespace ModuleCalendar::Countdown {

// The instants, ascending and strictly after `now`, at which a countdown in whole minutes
// (remaining seconds rounded up) toward `target` changes: target - k * 60 s. At most `limit`
// of them, the last being `target`; a limit of 0 or less still gives the target alone.
QList<double> marks(double target, double now, qint64 limit);

} // namespace ModuleCalendar::Countdown
