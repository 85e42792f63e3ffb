#pragma once

#include <QDateTime>
#include <QString>

namespace ModuleTools::ToolDurationText {

// Whole seconds shown for `seconds` left: rounded up, and never below 0.
qint64 wholeSeconds(double seconds);
// "4:05", "25:00", from an hour up "1:02:03": minutes (or hours) and two-digit seconds.
QString format(double seconds);
// Seconds from `now` until `end`, 0 once it has passed: a clock jump never shows a negative time.
double secondsLeft(const QDateTime& end, const QDateTime& now);
// Seconds until the text of a countdown with `seconds` left next changes; in (0, 1].
double untilNextChange(double seconds);

} // namespace ModuleTools::ToolDurationText
