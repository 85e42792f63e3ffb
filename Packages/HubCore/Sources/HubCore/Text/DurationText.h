#pragma once

#include <QString>

// Durations written for people: whole seconds, the two largest units starting at the largest
// one that is not zero, units whose value is zero left out. Negative, infinite and NaN inputs
// read as zero. Unit names are translated; numbers follow the default locale.
namespace HubCore::DurationText {

enum class Unit { days, hours, minutes, seconds };

// "42 sec", "1 hr, 5 min", "3 hr". `largest` takes every larger amount (30 hours stay
// "30 hr" unless days are allowed); parts below `smallest` are dropped.
QString abbreviated(double seconds, Unit largest = Unit::hours, Unit smallest = Unit::seconds);
// "42s", "1h 5m", "3d 4h".
QString narrow(double seconds, Unit largest = Unit::hours, Unit smallest = Unit::seconds);

// The age of something as a live duration: "0 sec", "1 min, 5 sec", "1 hr, 3 min".
QString relative(double seconds);
// The same age as a phrase: "just now" under a second, else "2 min ago".
QString ago(double seconds);

} // namespace HubCore::DurationText
