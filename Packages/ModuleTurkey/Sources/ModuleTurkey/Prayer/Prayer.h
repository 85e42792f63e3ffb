#pragma once

#include <HubCore/Text/EnumText.h>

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

inline constexpr std::array<Prayer, 6> allPrayers = {Prayer::imsak,  Prayer::gunes, Prayer::ogle,
                                                     Prayer::ikindi, Prayer::aksam, Prayer::yatsi};

// The stored name, from the table at the end.
using HubCore::toString;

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

template <>
struct HubCore::EnumNames<ModuleTurkey::Prayer> {
    static constexpr std::array<EnumName<ModuleTurkey::Prayer>, 6> table{{
        {ModuleTurkey::Prayer::imsak, "imsak"},
        {ModuleTurkey::Prayer::gunes, "gunes"},
        {ModuleTurkey::Prayer::ogle, "ogle"},
        {ModuleTurkey::Prayer::ikindi, "ikindi"},
        {ModuleTurkey::Prayer::aksam, "aksam"},
        {ModuleTurkey::Prayer::yatsi, "yatsi"},
    }};
};
