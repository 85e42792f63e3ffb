#pragma once

#include <QString>

#include <optional>

namespace ModuleTurkey {

// What the module shows in the island's strip: nothing, one currency's selling rate, or the
// next prayer. Stored as "none", "currency:<code>" or "nextPrayer".
struct IslandRowItem {
    enum class Kind { nothing, currency, nextPrayer };
    Kind kind = Kind::nothing;
    // The currency's code, used unchanged; empty unless kind is currency.
    QString code;

    static IslandRowItem nothing() { return {}; }
    static IslandRowItem currency(QString code) { return {Kind::currency, std::move(code)}; }
    static IslandRowItem nextPrayer() { return {Kind::nextPrayer, {}}; }

    // A missing or unknown string reads as nothing.
    static IslandRowItem fromStorage(const std::optional<QString>& storage);
    // Whether `storage` names an item; "none" does, so does nothing else that reads as nothing.
    static bool isReadable(const QString& storage);
    QString storage() const;

    friend bool operator==(const IslandRowItem&, const IslandRowItem&) = default;
};

} // namespace ModuleTurkey
