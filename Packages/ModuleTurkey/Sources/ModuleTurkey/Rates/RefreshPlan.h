#pragma once

#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace ModuleTurkey::RefreshPlan {

// The bulletin is out by 15:35 Istanbul time on weekdays; Saturdays and Sundays have none.
inline const QTime lookTime{15, 35};

// The first look strictly after `instant`, searching its own day and the seven after it.
QDateTime nextLook(const QDateTime& instant, const QTimeZone& zone);
// The last look at or before `instant`, searching its own day and the seven before it.
QDateTime previousLook(const QDateTime& instant, const QTimeZone& zone);
// That wall time on that day: in a gap the first time that exists after it, when it occurs
// twice the first occurrence; none when the day cannot be formed.
std::optional<QDateTime> wallTime(const QDate& date, const QTime& time, const QTimeZone& zone);

} // namespace ModuleTurkey::RefreshPlan
