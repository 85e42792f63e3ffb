/*
 * Turns a loosely typed description of a power source into a checked battery value, and derives
 * from it the status and title to show. Parsing rejects a source by returning none, while the
 * constructor bounds whatever charge it is given.
 */
#include <NotchKit/Status/BatteryState.h>

#include <QCoreApplication>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace NotchKit {

namespace {

// Inclusive: a battery at exactly 20 of 100 already counts as low.
constexpr double lowLevel = 0.2;

// Integers only: a fractional number, a Boolean or a numeric string is not a capacity.
std::optional<std::int64_t> integerValue(const QVariant& value)
{
    // Tests the stored type because QVariant would readily convert a string or a Boolean to a
    // number.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar: return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong unsignedValue = value.toULongLong();
        // Larger values would turn negative in the signed result.
        if (unsignedValue > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    default: return std::nullopt;
    }
}

} // namespace

// NaN is caught first because std::clamp would pass it through; infinities clamp to the nearer
// end.
BatteryState::BatteryState(double charge, bool charging, bool pluggedIn, bool lowPowerMode)
    : level(std::isnan(charge) ? 0.0 : std::clamp(charge, 0.0, 1.0))
    , isCharging(charging)
    , isPluggedIn(pluggedIn)
    , isLowPowerMode(lowPowerMode)
{
}

std::optional<BatteryState> BatteryState::fromPowerSource(const QVariantMap& powerSource, bool isLowPowerMode)
{
    const QVariant type = powerSource.value(QStringLiteral("Type"));
    // A missing key yields an invalid variant, which fails the type test like a wrong type does.
    if (type.metaType().id() != QMetaType::QString || type.toString() != QStringLiteral("InternalBattery"))
        return std::nullopt;
    const std::optional<std::int64_t> current = integerValue(powerSource.value(QStringLiteral("Current Capacity")));
    if (!current)
        return std::nullopt;
    const std::optional<std::int64_t> maximum = integerValue(powerSource.value(QStringLiteral("Max Capacity")));
    if (!maximum || *maximum <= 0)
        return std::nullopt;

    const QVariant charging = powerSource.value(QStringLiteral("Is Charging"));
    const bool isCharging = charging.metaType().id() == QMetaType::Bool && charging.toBool();
    const QVariant state = powerSource.value(QStringLiteral("Power Source State"));
    const bool isPluggedIn = state.metaType().id() == QMetaType::QString
                             && state.toString() == QStringLiteral("AC Power");
    // Converted before dividing, as integer division would make 50 of 100 zero. The current
    // capacity has no range check of its own: 105 of 100 gives 1.05, which the constructor clamps
    // to 1.
    const double level = static_cast<double>(*current) / static_cast<double>(*maximum);
    return BatteryState(level, isCharging, isPluggedIn, isLowPowerMode);
}

std::optional<HubCore::HubStatus> BatteryState::status() const
{
    // The order sets the precedence. At 10% and charging, power saving gives warning; without it
    // the result is ok. At 10%, plugged in but not charging, there is no status.
    if (isLowPowerMode)
        return HubCore::HubStatus::warning;
    if (isCharging)
        return HubCore::HubStatus::ok;
    if (level <= lowLevel && !isPluggedIn)
        return HubCore::HubStatus::critical;
    return std::nullopt;
}

QString BatteryState::powerTitle() const
{
    // Tested before external power, since a charging battery is usually plugged in too and would
    // otherwise never read as charging.
    if (isCharging)
        return QCoreApplication::translate("NotchKit::BatteryState", "Charging");
    if (isPluggedIn)
        return QCoreApplication::translate("NotchKit::BatteryState", "Plugged in");
    return QCoreApplication::translate("NotchKit::BatteryState", "On battery");
}

} // namespace NotchKit
