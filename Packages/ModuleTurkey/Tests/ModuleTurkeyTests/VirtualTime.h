#pragma once

#include <TestSupport/ManualScheduler.h>

#include <QDateTime>
#include <QTimeZone>

// Points the manual clock's wall time at `instant` without moving continuous time: a clock set
// by hand, or the time that passed while the machine slept.
inline void setWall(TestSupport::ManualScheduler& scheduler, const QDateTime& instant)
{
    scheduler.manualClock().setWallStart(instant.addMSecs(-qint64(scheduler.now() * 1000.0)));
}

inline QDateTime istanbul(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone(3 * 3600));
}
