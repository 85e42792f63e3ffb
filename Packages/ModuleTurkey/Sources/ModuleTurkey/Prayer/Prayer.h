#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ModuleTurkey {

// The six daily prayers in day order; stored by these names.
enum class Prayer { imsak, gunes, ogle, ikindi, aksam, yatsi };

inline constexpr std::array<Prayer, 6> allPrayers = {Prayer::imsak, Prayer::gunes, Prayer::ogle,
                                                     Prayer::ikindi, Prayer::aksam, Prayer::yatsi};

QString toString(Prayer prayer);
// Exactly one of the six names; anything else is none.
std::optional<Prayer> prayerFromString(const QString& name);
// Localised name shown to the user.
QString prayerName(Prayer prayer);
QString prayerSymbol(Prayer prayer);

// One Türkiye calendar day's prayer times.
struct PrayerDay {
    int year = 2000;
    int month = 1;
    int day = 1;
    std::map<Prayer, QDateTime> times;

    friend bool operator==(const PrayerDay&, const PrayerDay&) = default;

    // In day order, leaving out a prayer without a time.
    std::vector<std::pair<Prayer, QDateTime>> ordered() const;
    // The last prayer whose time is at or before `instant`; none before imsak.
    std::optional<Prayer> current(const QDateTime& instant) const;
    // The first prayer whose time is strictly after `instant`; none after yatsi.
    std::optional<std::pair<Prayer, QDateTime>> next(const QDateTime& instant) const;
};

} // namespace ModuleTurkey
