#pragma once

#include <NotchKit/Status/IslandStripDecodingError.h>
#include <NotchKit/Status/IslandStripItem.h>

#include <QByteArray>
#include <QHashFunctions>
#include <QList>

#include <expected>

namespace NotchKit {

// The strip's display choices.
struct IslandStripOptions {
    bool showsSeconds = false;
    bool showsWeekday = true;
    bool showsBatteryPercentage = true;

    // Seconds off, weekday on, battery percentage on.
    static constexpr IslandStripOptions standard() { return IslandStripOptions{}; }

    // One to three ever more compact display forms for a strip of `items`, these options first:
    // without the weekday, then without seconds and battery percentage. A later form never shows
    // more than an earlier one.
    QList<IslandStripOptions> forms(const QList<IslandStripItem>& items) const;

    // All three keys, compact. The stored form; never change it.
    QByteArray toJson() const;
    // A missing key takes the standard value; a present key that is not a Boolean fails.
    static std::expected<IslandStripOptions, IslandStripDecodingError> fromJson(const QByteArray& data);

    friend bool operator==(const IslandStripOptions&, const IslandStripOptions&) = default;
};

inline size_t qHash(const IslandStripOptions& options, size_t seed = 0) noexcept
{
    return qHashMulti(seed, options.showsSeconds, options.showsWeekday, options.showsBatteryPercentage);
}

} // namespace NotchKit
