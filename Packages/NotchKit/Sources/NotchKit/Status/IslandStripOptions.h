#pragma once

#include <NotchKit/Status/IslandStripDecodingError.h>

#include <QByteArray>
#include <QHashFunctions>

#include <expected>

namespace NotchKit {

// The strip's display choices.
struct IslandStripOptions {
    bool showsSeconds = false;
    bool showsWeekday = true;
    bool showsBatteryPercentage = true;

    // Seconds off, weekday on, battery percentage on.
    static constexpr IslandStripOptions standard() { return IslandStripOptions{}; }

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
