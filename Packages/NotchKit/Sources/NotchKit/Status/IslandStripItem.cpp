/*
 * Names strip items for people and for storage, and reads the stored names back. One table of case
 * names serves both the short code and the keyed JSON form, so the two agree on spelling. A module
 * differs from the system items throughout: it carries an id, so its code has a prefix, its JSON
 * payload has a field, and it has no fixed title or symbol. Reading a short code gives an item or
 * none, while reading JSON tells what was wrong.
 */
#include <NotchKit/Status/IslandStripItem.h>

#include <QCoreApplication>
#include <QJsonObject>

#include <array>
#include <utility>

namespace NotchKit {

namespace {

using Kind = IslandStripItem::Kind;

// Part of the stored codes; fromCode must test for the same text that code() writes.
const QString modulePrefix = QStringLiteral("module:");
const QString payloadKey = QStringLiteral("_0");

// Case names, in the order codes are tried.
const std::array<std::pair<Kind, QString>, 8>& caseNames()
{
    // Every Kind needs a row: caseName has no answer for a missing one, and neither fromCode nor
    // fromJsonValue would recognise its name.
    static const std::array<std::pair<Kind, QString>, 8> names{{
        {Kind::processor, QStringLiteral("processor")},
        {Kind::memory, QStringLiteral("memory")},
        {Kind::disk, QStringLiteral("disk")},
        {Kind::network, QStringLiteral("network")},
        {Kind::battery, QStringLiteral("battery")},
        {Kind::date, QStringLiteral("date")},
        {Kind::time, QStringLiteral("time")},
        {Kind::module, QStringLiteral("module")},
    }};
    return names;
}

const QString& caseName(Kind kind)
{
    for (const auto& [k, name] : caseNames()) {
        if (k == kind)
            return name;
    }
    Q_UNREACHABLE();
}

IslandStripItem systemItem(Kind kind)
{
    // There is no default, so a compiler that checks switches can point out a new Kind left out
    // here. A module cannot be built from its kind alone, so callers must rule it out before
    // calling.
    switch (kind) {
    case Kind::processor: return IslandStripItem::processor();
    case Kind::memory: return IslandStripItem::memory();
    case Kind::disk: return IslandStripItem::disk();
    case Kind::network: return IslandStripItem::network();
    case Kind::battery: return IslandStripItem::battery();
    case Kind::date: return IslandStripItem::date();
    case Kind::time: return IslandStripItem::time();
    case Kind::module: break;
    }
    Q_UNREACHABLE();
}

} // namespace

const QList<IslandStripItem>& IslandStripItem::systemItems()
{
    static const QList<IslandStripItem> items{processor(), memory(), disk(), network(), battery(), date(), time()};
    return items;
}

std::optional<QString> IslandStripItem::title() const
{
    // The context and text are spelled out in each call because Qt's lupdate collects translatable
    // strings from literals.
    switch (m_kind) {
    case Kind::processor: return QCoreApplication::translate("NotchKit::IslandStripItem", "Processor");
    case Kind::memory: return QCoreApplication::translate("NotchKit::IslandStripItem", "Memory");
    case Kind::disk: return QCoreApplication::translate("NotchKit::IslandStripItem", "Free disk space");
    case Kind::network: return QCoreApplication::translate("NotchKit::IslandStripItem", "Network speed");
    case Kind::battery: return QCoreApplication::translate("NotchKit::IslandStripItem", "Battery");
    case Kind::date: return QCoreApplication::translate("NotchKit::IslandStripItem", "Date");
    case Kind::time: return QCoreApplication::translate("NotchKit::IslandStripItem", "Time");
    case Kind::module: return std::nullopt;
    }
    Q_UNREACHABLE();
}

std::optional<QString> IslandStripItem::systemImage() const
{
    switch (m_kind) {
    case Kind::processor: return QStringLiteral("cpu");
    case Kind::memory: return QStringLiteral("memorychip");
    case Kind::disk: return QStringLiteral("internaldrive");
    case Kind::network: return QStringLiteral("arrow.up.arrow.down");
    case Kind::battery: return QStringLiteral("battery.75percent");
    case Kind::date: return QStringLiteral("calendar");
    case Kind::time: return QStringLiteral("clock");
    case Kind::module: return std::nullopt;
    }
    Q_UNREACHABLE();
}

QString IslandStripItem::code() const { return isModule() ? modulePrefix + m_moduleID : caseName(m_kind); }

std::optional<IslandStripItem> IslandStripItem::fromCode(const QString& code)
{
    // Only the first prefix is cut off, so "module:a:b" gives the id "a:b".
    if (code.startsWith(modulePrefix)) {
        const QString id = code.mid(modulePrefix.size());
        return id.isEmpty() ? std::nullopt : std::optional(module(id));
    }
    for (const auto& [kind, name] : caseNames()) {
        // The bare word "module" is in the table but names no particular module, so it gives none.
        if (kind != Kind::module && name == code)
            return systemItem(kind);
    }
    return std::nullopt;
}

QJsonValue IslandStripItem::toJsonValue() const
{
    // System items keep an empty record as their value, which fromJsonValue insists on.
    QJsonObject payload;
    if (isModule())
        payload.insert(payloadKey, m_moduleID);
    return QJsonObject{{caseName(m_kind), payload}};
}

std::expected<IslandStripItem, IslandStripDecodingError> IslandStripItem::fromJsonValue(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    const QJsonObject record = value.toObject();
    std::optional<Kind> found;
    // The whole table is searched even after a match, so that {"time":{},"disk":{}} is refused and
    // not read as whichever name comes first.
    for (const auto& [kind, name] : caseNames()) {
        if (!record.contains(name))
            continue;
        if (found)
            return std::unexpected(IslandStripDecodingError::typeMismatch);
        found = kind;
    }
    if (!found)
        return std::unexpected(IslandStripDecodingError::typeMismatch);

    const QJsonValue payload = record.value(caseName(*found));
    // This holds for system items too: {"time":null} is refused, while fields inside a system
    // item's record are ignored.
    if (!payload.isObject())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    if (*found != Kind::module)
        return systemItem(*found);
    const QJsonObject fields = payload.toObject();
    // Checked apart from the type, so that a missing id reports keyNotFound and an id that is,
    // say, a number reports typeMismatch.
    if (!fields.contains(payloadKey))
        return std::unexpected(IslandStripDecodingError::keyNotFound);
    if (!fields.value(payloadKey).isString())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    return module(fields.value(payloadKey).toString());
}

} // namespace NotchKit
