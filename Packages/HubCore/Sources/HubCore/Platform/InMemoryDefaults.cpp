/*
 * Keeps defaults in a hash in memory. Sets and removals pass through written(), which turns the
 * failure preset by failWrites(), if any, into the answer and hands it to noteSave(). The values
 * change whatever that answer is.
 */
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
    // Taken before the signal, so a slot that calls failWrites() cannot alter this call's answer.
    auto saved = written();
    Q_EMIT changed(key);
    return saved;
}

UserDefaults::SaveResult InMemoryDefaults::remove(const QString& key)
{
    ++m_writes;
    const bool held = m_values.remove(key) > 0;
    auto saved = written();
    // Removing an absent key still counts as a write but emits nothing.
    if (held)
        Q_EMIT changed(key);
    return saved;
}

UserDefaults::SaveResult InMemoryDefaults::written()
{
    return noteSave(m_failure ? SaveResult(std::unexpected(*m_failure)) : SaveResult());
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
