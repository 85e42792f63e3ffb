/*
 * Reads single values out of a JSON object and reports why one is unusable, as an error instead of
 * a default. Each typed read goes through one check for presence and type, then adds its own
 * limits, and the 32-bit read builds on the 64-bit one.
 */
#pragma once

#include <ModuleWindowLayouts/Geometry/DisplaySetupJson.h>

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <HubCore/Json/FirstError.h>

// Checked reads of the stored layout JSON, shared by its decoders.
namespace ModuleWindowLayouts::JsonReading {

using Error = DisplaySetupJson::DecodingError;

inline std::expected<QJsonValue, Error> required(const QJsonObject& object, const QString& key, QJsonValue::Type type)
{
    const QJsonValue value = object.value(key);
    // Absence is tested first, because an undefined value would otherwise fail the type test and
    // be reported as the wrong type.
    if (value.isUndefined())
        return std::unexpected(Error::missingKey);
    if (value.type() != type)
        return std::unexpected(Error::wrongType);
    return value;
}

inline std::expected<QString, Error> string(const QJsonObject& object, const QString& key)
{
    const auto value = required(object, key, QJsonValue::String);
    if (!value)
        return std::unexpected(value.error());
    return value->toString();
}

inline std::expected<bool, Error> boolean(const QJsonObject& object, const QString& key)
{
    const auto value = required(object, key, QJsonValue::Bool);
    if (!value)
        return std::unexpected(value.error());
    return value->toBool();
}

inline std::expected<double, Error> finite(const QJsonObject& object, const QString& key)
{
    const auto value = required(object, key, QJsonValue::Double);
    if (!value)
        return std::unexpected(value.error());
    if (!std::isfinite(value->toDouble()))
        return std::unexpected(Error::badNumber);
    return value->toDouble();
}

// JSON numbers reach us as doubles or 64-bit integers; only whole values that fit count.
inline std::expected<std::int64_t, Error> integer(const QJsonObject& object, const QString& key)
{
    // Qt reports both integers and fractions as Double, so the type check alone lets 2.5 through.
    const auto value = required(object, key, QJsonValue::Double);
    if (!value)
        return std::unexpected(value.error());
    // Two different fallbacks tell a real value from "not a representable integer".
    const qint64 number = value->toInteger(0);
    // For 2.5 the calls return 0 and 1, which differ, so it is refused. A stored 0 returns 0 both
    // times and a stored 1 returns 1 both times, so both are accepted.
    if (number != value->toInteger(1))
        return std::unexpected(Error::badNumber);
    return number;
}

inline std::expected<std::uint32_t, Error> unsigned32(const QJsonObject& object, const QString& key)
{
    const auto number = integer(object, key);
    if (!number)
        return std::unexpected(number.error());
    // Compared in 64 bits before narrowing: 4294967295 passes, while 4294967296 and -1 are refused
    // instead of wrapping.
    if (*number < 0 || *number > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(Error::badNumber);
    return static_cast<std::uint32_t>(*number);
}

using Reader = HubCore::FirstError<Error>;

} // namespace ModuleWindowLayouts::JsonReading
