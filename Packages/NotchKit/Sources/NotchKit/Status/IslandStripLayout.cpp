#include <NotchKit/Status/IslandStripLayout.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace NotchKit {

namespace {

const QString leadingKey = QStringLiteral("leading");
const QString trailingKey = QStringLiteral("trailing");
const QString knownModulesKey = QStringLiteral("knownModules");

QJsonArray itemsToJson(const QList<IslandStripItem>& items)
{
    QJsonArray array;
    for (const IslandStripItem& item : items)
        array.append(item.toJsonValue());
    return array;
}

std::expected<QList<IslandStripItem>, IslandStripDecodingError> itemsFromJson(const QJsonObject& record,
                                                                             const QString& key)
{
    if (!record.contains(key))
        return std::unexpected(IslandStripDecodingError::keyNotFound);
    const QJsonValue value = record.value(key);
    if (!value.isArray())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    QList<IslandStripItem> items;
    for (const QJsonValue& element : value.toArray()) {
        auto item = IslandStripItem::fromJsonValue(element);
        if (!item)
            return std::unexpected(item.error());
        items.append(*item);
    }
    return items;
}

} // namespace

IslandStripLayout IslandStripLayout::standard(const QStringList& moduleIDs)
{
    IslandStripLayout layout;
    for (const QString& id : moduleIDs)
        layout.leading.append(IslandStripItem::module(id));
    layout.leading.append({IslandStripItem::processor(), IslandStripItem::memory()});
    layout.trailing = {IslandStripItem::time(), IslandStripItem::battery(), IslandStripItem::date()};
    layout.knownModules = moduleIDs;
    return layout;
}

IslandStripLayout IslandStripLayout::resolved(const QStringList& moduleIDs) const
{
    const auto current = [&](const IslandStripItem& item) {
        return !item.isModule() || moduleIDs.contains(item.moduleID());
    };
    IslandStripLayout result;
    std::ranges::copy_if(leading, std::back_inserter(result.leading), current);
    std::ranges::copy_if(trailing, std::back_inserter(result.trailing), current);
    for (const QString& id : moduleIDs) {
        const IslandStripItem item = IslandStripItem::module(id);
        if (knownModules.contains(id) || result.leading.contains(item) || result.trailing.contains(item))
            continue;
        result.leading.append(item);
    }
    result.knownModules = moduleIDs;
    return result;
}

QByteArray IslandStripLayout::toJson() const
{
    const QJsonObject record{
        {leadingKey, itemsToJson(leading)},
        {trailingKey, itemsToJson(trailing)},
        {knownModulesKey, QJsonArray::fromStringList(knownModules)},
    };
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::expected<IslandStripLayout, IslandStripDecodingError> IslandStripLayout::fromJson(const QByteArray& data)
{
    const auto decoded = decodeStripRecord(data);
    if (!decoded)
        return std::unexpected(decoded.error());
    const QJsonObject& record = *decoded;

    IslandStripLayout layout;
    auto leadingItems = itemsFromJson(record, leadingKey);
    if (!leadingItems)
        return std::unexpected(leadingItems.error());
    layout.leading = std::move(*leadingItems);
    auto trailingItems = itemsFromJson(record, trailingKey);
    if (!trailingItems)
        return std::unexpected(trailingItems.error());
    layout.trailing = std::move(*trailingItems);

    if (!record.contains(knownModulesKey))
        return std::unexpected(IslandStripDecodingError::keyNotFound);
    const QJsonValue known = record.value(knownModulesKey);
    if (!known.isArray())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    for (const QJsonValue& id : known.toArray()) {
        if (!id.isString())
            return std::unexpected(IslandStripDecodingError::typeMismatch);
        layout.knownModules.append(id.toString());
    }
    return layout;
}

} // namespace NotchKit
