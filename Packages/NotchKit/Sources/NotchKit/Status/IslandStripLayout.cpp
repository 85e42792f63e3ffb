/*
 * Edits the two lists of the strip, brings them in line with the current modules, and converts
 * them to and from their stored JSON. Both lists end at the camera, so appending means placing
 * next to it, and crossing to the other side is a removal followed by an append there. The moves
 * look an item up first and do nothing when it is absent. The visual moves translate left and
 * right into index steps, which differ in sign between the sides, and build on the plain ones.
 */
#include <NotchKit/Status/IslandStripLayout.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace NotchKit {

namespace {

// These keys are written by toJson and required by fromJson, so changing one makes layouts already
// stored unreadable.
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
    // Reading stops at the first bad element and passes its error on; no partial list is returned.
    for (const QJsonValue& element : value.toArray()) {
        auto item = IslandStripItem::fromJsonValue(element);
        if (!item)
            return std::unexpected(item.error());
        items.append(*item);
    }
    return items;
}

using Side = IslandStripLayout::Side;

Side otherSide(Side side) { return side == Side::leading ? Side::trailing : Side::leading; }

// Leading runs from the left edge toward the camera, trailing from the right edge: a step toward
// the camera is a step to a later index on either side.
bool towardCamera(Side side, bool towardLeft) { return side == Side::leading ? !towardLeft : towardLeft; }

// Where an item was found. The index holds only until a list changes, so it is looked up again
// after each edit.
struct Place {
    Side side;
    qsizetype index;
};

// The item's first index, the leading list searched first.
std::optional<Place> place(const IslandStripLayout& layout, const IslandStripItem& item)
{
    for (const Side side : IslandStripLayout::allSides) {
        if (const qsizetype index = layout.items(side).indexOf(item); index >= 0)
            return Place{side, index};
    }
    return std::nullopt;
}

} // namespace

QString IslandStripLayout::toString(Side side)
{
    switch (side) {
    case Side::leading: return QStringLiteral("leading");
    case Side::trailing: return QStringLiteral("trailing");
    }
    Q_UNREACHABLE();
}

std::optional<IslandStripLayout::Side> IslandStripLayout::fromString(const QString& raw)
{
    for (const Side side : allSides) {
        if (toString(side) == raw)
            return side;
    }
    return std::nullopt;
}

QList<IslandStripItem> IslandStripLayout::items() const { return leading + trailing; }

const QList<IslandStripItem>& IslandStripLayout::items(Side side) const
{
    return side == Side::leading ? leading : trailing;
}

std::optional<IslandStripLayout::Side> IslandStripLayout::side(const IslandStripItem& item) const
{
    if (leading.contains(item))
        return Side::leading;
    if (trailing.contains(item))
        return Side::trailing;
    return std::nullopt;
}

void IslandStripLayout::remove(const IslandStripItem& item)
{
    leading.removeAll(item);
    trailing.removeAll(item);
}

void IslandStripLayout::add(const IslandStripItem& item, Side side)
{
    remove(item);
    (side == Side::leading ? leading : trailing).append(item);
}

void IslandStripLayout::insert(const IslandStripItem& item, Side side, qsizetype index)
{
    // Removal comes first because it can shorten the target list: inserting A at 3 into A, B, C
    // clamps to 2 and gives B, C, A.
    remove(item);
    QList<IslandStripItem>& list = side == Side::leading ? leading : trailing;
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), item);
}

void IslandStripLayout::moveToOtherSide(const IslandStripItem& item)
{
    if (const auto from = side(item))
        add(item, otherSide(*from));
}

void IslandStripLayout::move(const IslandStripItem& item, qsizetype offset)
{
    const auto from = place(*this, item);
    if (!from)
        return;
    QList<IslandStripItem>& list = from->side == Side::leading ? leading : trailing;
    const qsizetype index = from->index;
    // The item was found, so the list is not empty and last is at least 0. At index 1 with last 3,
    // an offset of 5 exceeds the 2 places left and gives 3; an offset of -4 gives 0.
    const qsizetype last = list.size() - 1;
    // Clamped without forming index + offset where it could overflow.
    const qsizetype target = offset >= 0 ? (offset > last - index ? last : index + offset)
                                         : (offset < -index ? 0 : index + offset);
    if (target != index)
        list.move(index, target);
}

void IslandStripLayout::moveVisually(const IslandStripItem& item, bool towardLeft)
{
    const auto from = place(*this, item);
    if (!from)
        return;
    // Away from the camera is one index down; at index 0 the clamp in move leaves the item at the
    // screen edge.
    if (!towardCamera(from->side, towardLeft)) {
        move(item, -1);
        return;
    }
    // The last index is next to the camera. With leading A, B, moving B right appends it to
    // trailing, its place nearest the camera.
    if (from->index == items(from->side).size() - 1)
        add(item, otherSide(from->side));
    else
        move(item, 1);
}

void IslandStripLayout::moveVisually(const IslandStripItem& item, bool towardLeft,
                                     const std::function<bool(const IslandStripItem&)>& isShown)
{
    if (!isShown) {
        moveVisually(item, towardLeft);
        return;
    }
    // Bounds the walk even when an item repeats, which fromJson does not refuse. In a list A, A
    // the first index found stays 0 after every step toward the camera, so if isShown rejects A,
    // only this limit ends the loop.
    const qsizetype steps = leading.size() + trailing.size() + 1;
    for (qsizetype step = 0; step < steps; ++step) {
        const auto from = place(*this, item);
        if (!from)
            return;
        const QList<IslandStripItem>& list = items(from->side);
        // Held by value, because the move below reorders the list this neighbour is read from.
        std::optional<IslandStripItem> passed;
        if (towardCamera(from->side, towardLeft)) {
            // Crossing the camera ends the walk at once, with no item passed and isShown not
            // asked.
            if (from->index == list.size() - 1) {
                add(item, otherSide(from->side));
                return;
            }
            passed = list.at(from->index + 1);
        } else {
            // At the screen edge the walk ends, keeping any steps already made past hidden items.
            if (from->index == 0)
                return;
            passed = list.at(from->index - 1);
        }
        moveVisually(item, towardLeft);
        if (isShown(*passed))
            return;
    }
}

bool IslandStripLayout::canMoveVisually(const IslandStripItem& item, bool towardLeft) const
{
    const auto from = place(*this, item);
    // A step toward the camera is possible from any index, since the last place crosses over; away
    // from it, index 0 has nowhere to go.
    return from && (towardCamera(from->side, towardLeft) || from->index > 0);
}

IslandStripLayout IslandStripLayout::standard(const QStringList& moduleIDs)
{
    IslandStripLayout layout;
    for (const QString& id : moduleIDs)
        layout.leading.append(IslandStripItem::module(id));
    layout.leading.append({IslandStripItem::processor(), IslandStripItem::memory()});
    layout.trailing = {IslandStripItem::time(), IslandStripItem::battery(), IslandStripItem::date()};
    // Recording the ids as known lets resolved leave out a module the user later removes, where it
    // would otherwise append it again.
    layout.knownModules = moduleIDs;
    return layout;
}

IslandStripLayout IslandStripLayout::resolved(const QStringList& moduleIDs) const
{
    // System items stay whatever the modules are.
    const auto current = [&](const IslandStripItem& item) {
        return !item.isModule() || moduleIDs.contains(item.moduleID());
    };
    IslandStripLayout result;
    std::ranges::copy_if(leading, std::back_inserter(result.leading), current);
    std::ranges::copy_if(trailing, std::back_inserter(result.trailing), current);
    for (const QString& id : moduleIDs) {
        const IslandStripItem item = IslandStripItem::module(id);
        // A known module found on neither side was taken out and stays out. The checks on the
        // result skip modules already placed but not recorded as known, and keep an id repeated in
        // moduleIDs from being added twice.
        if (knownModules.contains(id) || result.leading.contains(item) || result.trailing.contains(item))
            continue;
        result.leading.append(item);
    }
    // Replaced, not merged: a module absent this time loses both its item and its record, so when
    // it comes back it counts as new and is appended to leading.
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
    // The keys are checked in a fixed order, leading, trailing, then knownModules, and the first
    // failure decides the error returned.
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

    // Not defaulted to an empty list, since resolved would then bring back every current module
    // the user had taken out.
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
