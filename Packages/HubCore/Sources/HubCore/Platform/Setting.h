#pragma once

#include <HubCore/Platform/UserDefaults.h>
#include <HubCore/Text/EnumText.h>

#include <QPointer>
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace HubCore {

// One stored key of a settings class: its name, its default, how its value is read and written,
// and the bookkeeping for a stored value that does not read. Such a value reads as none, and its
// raw form is kept under "<key>.unreadable" (with a warning in the owner's log category) before
// the first write over it, so it is never lost silently. `T` is one of the store's value types or
// a named enumeration, kept by its name. Without a store nothing is read or written.
template <typename T>
class Setting {
    static_assert(
        std::is_same_v<
            T,
            bool> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> || std::is_same_v<T, QString> || std::is_same_v<T, QStringList> || std::is_same_v<T, QByteArray> || std::is_same_v<T, QDateTime> || NamedEnum<T>,
        "a Setting keeps one of the store's value types or a named enumeration");

public:
    // A store that ends before the setting counts as none from then on.
    Setting(UserDefaults* defaults, QString key, QString logCategory, T defaultValue = T{})
        : m_defaults(defaults)
        , m_key(std::move(key))
        , m_logCategory(std::move(logCategory))
        , m_default(std::move(defaultValue))
    {
    }
    Setting(UserDefaults& defaults, QString key, QString logCategory, T defaultValue = T{})
        : Setting(&defaults, std::move(key), std::move(logCategory), std::move(defaultValue))
    {
    }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_default; }

    // The stored value; none when the key is absent or holds something that reads as no `T`.
    std::optional<T> stored()
    {
        if (!m_defaults)
            return std::nullopt;
        std::optional<T> value = readStored();
        if (!value)
            markUnreadable();
        return value;
    }
    // The stored value, else the default.
    T read() { return stored().value_or(m_default); }

    // For a stored `T` its owner cannot use: the raw value is kept aside as for one that did not
    // read. Nothing happens when the key is absent.
    void markUnreadable() { m_unreadable = m_defaults && m_defaults->contains(m_key); }
    // Keeps a value marked unreadable aside now, not only before the first write over it.
    void keepAside()
    {
        if (std::exchange(m_unreadable, false) && m_defaults)
            m_defaults->preserveUnreadable(m_key, m_logCategory);
    }

    // Writes `value`, also an unchanged one.
    UserDefaults::SaveResult write(const T& value)
    {
        if (!m_defaults)
            return {};
        keepAside();
        if constexpr (NamedEnum<T>)
            return m_defaults->setString(m_key, toString(value));
        else if constexpr (std::is_same_v<T, QDateTime>)
            return m_defaults->setDate(m_key, value);
        else
            return m_defaults->setValue(m_key, UserDefaults::Value{value});
    }
    // Writes `value` and puts it in `field`; answers whether `field` changed.
    bool assign(T& field, const T& value)
    {
        const bool changed = field != value;
        field = value;
        write(value);
        return changed;
    }
    // Removes the key, so it reads as the default.
    UserDefaults::SaveResult remove()
    {
        if (!m_defaults)
            return {};
        keepAside();
        return m_defaults->remove(m_key);
    }

private:
    std::optional<T> readStored() const
    {
        const UserDefaults& d = *m_defaults;
        if constexpr (std::is_same_v<T, bool>)
            return d.boolValue(m_key);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return d.integerValue(m_key);
        else if constexpr (std::is_same_v<T, double>)
            return d.doubleValue(m_key);
        else if constexpr (std::is_same_v<T, QString>)
            return d.stringValue(m_key);
        else if constexpr (std::is_same_v<T, QStringList>)
            return d.stringListValue(m_key);
        else if constexpr (std::is_same_v<T, QByteArray>)
            return d.dataValue(m_key);
        else if constexpr (std::is_same_v<T, QDateTime>)
            return d.dateValue(m_key);
        else {
            const std::optional<QString> name = d.stringValue(m_key);
            return name ? fromString<T>(*name) : std::nullopt;
        }
    }

    QPointer<UserDefaults> m_defaults;
    QString m_key;
    QString m_logCategory;
    T m_default;
    bool m_unreadable = false;
};

} // namespace HubCore
