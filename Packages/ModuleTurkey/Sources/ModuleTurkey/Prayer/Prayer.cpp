/*
 * Gives each prayer its display name and symbol, and finds the prayer in force and the next one
 * within a single day. current() and next() both walk ordered(), so they rely on times that rise
 * in day order and pass over prayers without one. At the exact time of a prayer, current() already
 * returns it and next() returns the one after.
 */
#include <ModuleTurkey/Prayer/Prayer.h>

#include <QCoreApplication>

namespace ModuleTurkey {

QString prayerName(Prayer prayer)
{
    switch (prayer) {
    // The literals stay inside the translate() calls so that Qt's lupdate can collect them.
    case Prayer::imsak: return QCoreApplication::translate("Prayer", "Fajr");
    case Prayer::gunes: return QCoreApplication::translate("Prayer", "Sunrise");
    case Prayer::ogle: return QCoreApplication::translate("Prayer", "Dhuhr");
    case Prayer::ikindi: return QCoreApplication::translate("Prayer", "Asr");
    case Prayer::aksam: return QCoreApplication::translate("Prayer", "Maghrib");
    case Prayer::yatsi: return QCoreApplication::translate("Prayer", "Isha");
    }
    return {};
}

QString prayerSymbol(Prayer prayer)
{
    switch (prayer) {
    case Prayer::imsak: return QStringLiteral("moon.haze.fill");
    case Prayer::gunes: return QStringLiteral("sunrise.fill");
    case Prayer::ogle: return QStringLiteral("sun.max.fill");
    case Prayer::ikindi: return QStringLiteral("sun.min.fill");
    case Prayer::aksam: return QStringLiteral("sunset.fill");
    case Prayer::yatsi: return QStringLiteral("moon.stars.fill");
    }
    return {};
}

std::vector<std::pair<Prayer, QDateTime>> PrayerDay::ordered() const
{
    std::vector<std::pair<Prayer, QDateTime>> out;
    for (const Prayer prayer : allPrayers) {
        const auto found = times.find(prayer);
        if (found != times.end())
            out.emplace_back(prayer, found->second);
    }
    return out;
}

std::optional<Prayer> PrayerDay::current(const QDateTime& instant) const
{
    std::optional<Prayer> result;
    // Runs to the end, so the last match wins: with ogle at 13:10 and ikindi at 16:50, 14:00 gives
    // ogle.
    for (const auto& [prayer, time] : ordered()) {
        if (time <= instant)
            result = prayer;
    }
    return result;
}

std::optional<std::pair<Prayer, QDateTime>> PrayerDay::next(const QDateTime& instant) const
{
    for (const auto& entry : ordered()) {
        if (entry.second > instant)
            return entry;
    }
    // After the day's last time the caller has to look at the following day.
    return std::nullopt;
}

} // namespace ModuleTurkey
