#include <HubCore/Platform/InMemoryDefaults.h>

namespace HubCore {

std::optional<UserDefaults::Value> InMemoryDefaults::value(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

UserDefaults::SaveResult InMemoryDefaults::setValue(const QString& key, const Value& value)
{
    ++m_writes;
    m_values.insert(key, value);
    Q_EMIT changed(key);
    return {};
}

UserDefaults::SaveResult InMemoryDefaults::remove(const QString& key)
{
    ++m_writes;
    if (m_values.remove(key) > 0)
        Q_EMIT changed(key);
    return {};
}

bool InMemoryDefaults::contains(const QString& key) const { return m_values.contains(key); }

QStringList InMemoryDefaults::keys() const { return m_values.keys(); }

UserDefaults::SaveResult InMemoryDefaults::copyRawValue(const QString& from, const QString& to)
{
    if (const auto v = value(from))
        return setValue(to, *v);
    return {};
}

} // namespace HubCore
