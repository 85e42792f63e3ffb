/*
 * Derives the more compact forms of a set of strip options and converts the options to and from
 * JSON. forms checks each switch against the item it affects, so a form that would look the same
 * for these items is left out. toJson and fromJson share the key constants; fromJson starts from
 * the standard options and lets readSwitch overwrite single fields.
 */
#include <NotchKit/Status/IslandStripOptions.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace NotchKit {

namespace {

const QString showsSecondsKey = QStringLiteral("showsSeconds");
const QString showsWeekdayKey = QStringLiteral("showsWeekday");
const QString showsBatteryPercentageKey = QStringLiteral("showsBatteryPercentage");

// Leaves `field` at its default when the key is absent.
bool readSwitch(const QJsonObject& record, const QString& key, bool& field)
{
    if (!record.contains(key))
        return true;
    const QJsonValue value = record.value(key);
    // An explicit null is present but not a Boolean, so it fails instead of keeping the default.
    if (!value.isBool())
        return false;
    field = value.toBool();
    return true;
}

} // namespace

QList<IslandStripOptions> IslandStripOptions::forms(const QList<IslandStripItem>& items) const
{
    QList<IslandStripOptions> result{*this};
    const bool dropsWeekday = showsWeekday && items.contains(IslandStripItem::date());
    if (dropsWeekday)
        result.append({showsSeconds, false, showsBatteryPercentage});
    // With all switches on and date, time and battery present, the forms are (on, on, on), (on,
    // off, on) and (off, off, off). Without a date item the weekday stays on in the last form,
    // since dropping it would save nothing.
    if ((showsSeconds && items.contains(IslandStripItem::time()))
        || (showsBatteryPercentage && items.contains(IslandStripItem::battery())))
        result.append({false, showsWeekday && !dropsWeekday, false});
    return result;
}

QByteArray IslandStripOptions::toJson() const
{
    const QJsonObject record{
        {showsSecondsKey, showsSeconds},
        {showsWeekdayKey, showsWeekday},
        {showsBatteryPercentageKey, showsBatteryPercentage},
    };
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::expected<IslandStripOptions, IslandStripDecodingError> IslandStripOptions::fromJson(const QByteArray& data)
{
    const auto decoded = decodeStripRecord(data);
    if (!decoded)
        return std::unexpected(decoded.error());
    const QJsonObject& record = *decoded;
    IslandStripOptions options = standard();
    if (!readSwitch(record, showsSecondsKey, options.showsSeconds)
        || !readSwitch(record, showsWeekdayKey, options.showsWeekday)
        || !readSwitch(record, showsBatteryPercentageKey, options.showsBatteryPercentage))
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    return options;
}

} // namespace NotchKit
