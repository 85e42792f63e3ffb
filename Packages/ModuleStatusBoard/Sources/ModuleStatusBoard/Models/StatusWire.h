#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace ModuleStatusBoard::StatusWire {

// The dictionary that carries a command between processes: at most this many entries, every
// key and value a text, every value at most this many UTF-16 code units.
inline constexpr qsizetype maximumEntries = 8;
inline constexpr qsizetype maximumValueLength = 4096;

inline constexpr QLatin1StringView actionKey{"action"};
inline constexpr QLatin1StringView sourceKey{"source"};
inline constexpr QLatin1StringView titleKey{"title"};
inline constexpr QLatin1StringView stateKey{"state"};
inline constexpr QLatin1StringView detailKey{"detail"};
inline constexpr QLatin1StringView keyKey{"key"};
inline constexpr QLatin1StringView showAction{"show"};
inline constexpr QLatin1StringView clearAction{"clear"};

// One key looked up: absent, present with its text, or refused (not a text, or too long).
struct Entry {
    enum class Kind { absent, present, refused };
    Kind kind = Kind::absent;
    QString text;

    bool isRefused() const { return kind == Kind::refused; }
    std::optional<QString> value() const { return kind == Kind::present ? std::optional<QString>(text) : std::nullopt; }
};

Entry lookup(const QVariantMap& userInfo, QLatin1StringView key);

} // namespace ModuleStatusBoard::StatusWire
