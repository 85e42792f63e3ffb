#pragma once

#include <NotchKit/Status/IslandStripDecodingError.h>

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace NotchKit {

// One thing the status strip can show: a module's indicator or a system value.
class IslandStripItem {
public:
    enum class Kind { processor, memory, disk, network, battery, date, time, module };

    static IslandStripItem processor() { return IslandStripItem(Kind::processor); }
    static IslandStripItem memory() { return IslandStripItem(Kind::memory); }
    static IslandStripItem disk() { return IslandStripItem(Kind::disk); }
    static IslandStripItem network() { return IslandStripItem(Kind::network); }
    static IslandStripItem battery() { return IslandStripItem(Kind::battery); }
    static IslandStripItem date() { return IslandStripItem(Kind::date); }
    static IslandStripItem time() { return IslandStripItem(Kind::time); }
    static IslandStripItem module(const QString& moduleID) { return IslandStripItem(Kind::module, moduleID); }

    // Processor, memory, disk, network, battery, date, time: the order codes are tried in.
    static const QList<IslandStripItem>& systemItems();

    Kind kind() const { return m_kind; }
    bool isModule() const { return m_kind == Kind::module; }
    // Empty for system items.
    const QString& moduleID() const { return m_moduleID; }

    // The translated name of a system item; none for a module, which goes by its own name.
    std::optional<QString> title() const;
    // The symbol drawn for a system item; none for a module.
    std::optional<QString> systemImage() const;

    // "module:<id>" or the system item's case name; drag-and-drop tokens and stored codes.
    QString code() const;
    // Exact and case-sensitive; "module:" with an empty id gives none.
    static std::optional<IslandStripItem> fromCode(const QString& code);

    // Keyed by case: {"time":{}} or {"module":{"_0":"calendar"}}. The stored form; never change it.
    QJsonValue toJsonValue() const;
    // Exactly one case key must be present (other keys are ignored) and its value a record.
    static std::expected<IslandStripItem, IslandStripDecodingError> fromJsonValue(const QJsonValue& value);

    friend bool operator==(const IslandStripItem&, const IslandStripItem&) = default;

private:
    explicit IslandStripItem(Kind kind, QString moduleID = {}) : m_kind(kind), m_moduleID(std::move(moduleID)) {}

    Kind m_kind;
    QString m_moduleID;
};

inline size_t qHash(const IslandStripItem& item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(item.kind()), item.moduleID());
}

} // namespace NotchKit
