/*
 * Turns the variant returned by value() into typed answers and keeps the tally of failed saves.
 * Each typed getter looks its key up once and answers none for an absent key or a type it does not
 * accept; only the two number getters convert, between integer and double. preserveUnreadable()
 * goes around the typed values through copyRawValue(), and noteSave() updates the count and flag
 * behind failedSaveCount() and isFailingToSave().
 */
#include <HubCore/Platform/UserDefaults.h>

#include <HubCore/Logging/HubLog.h>

#include <cmath>

namespace HubCore {

namespace {

template <typename T>
std::optional<T> as(const std::optional<UserDefaults::Value>& value)
{
    if (!value)
        return std::nullopt;
    if (const T* v = std::get_if<T>(&*value))
        return *v;
    return std::nullopt;
}

} // namespace

std::optional<bool> UserDefaults::boolValue(const QString& key) const { return as<bool>(value(key)); }

std::optional<std::int64_t> UserDefaults::integerValue(const QString& key) const
{
    const auto stored = value(key);
    if (auto i = as<std::int64_t>(stored))
        return i;
    // 3.0 answers 3, while 2.5, NaN and infinity answer none. The bound is 2^53, from where
    // neighbouring integers start to share a double; it also keeps the cast within range.
    if (auto d = as<double>(stored)) {
        // Only exactly representable integral doubles count as integers.
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.007199254740992e15)
            return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const auto stored = value(key);
    if (auto d = as<double>(stored))
        return std::isfinite(*d) ? d : std::nullopt;
    if (auto i = as<std::int64_t>(stored))
        return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const { return as<QString>(value(key)); }

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const
{
    return as<QStringList>(value(key));
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const { return as<QByteArray>(value(key)); }

std::optional<QDateTime> UserDefaults::dateValue(const QString& key) const
{
    const auto date = as<QDateTime>(value(key));
    if (!date || !date->isValid())
        return std::nullopt;
    return date->toUTC();
}

bool UserDefaults::preserveUnreadable(const QString& key, const QString& category)
{
    const QString backupKey = key + QStringLiteral(".unreadable");
    // A backup already there is left alone, so a later call cannot replace the value kept first.
    if (!contains(key) || contains(backupKey))
        return false;
    copyRawValue(key, backupKey);
    qCWarning(HubLog::logger(category)).noquote()
        << "Kept an unreadable stored value of" << key << "under" << backupKey;
    return true;
}

UserDefaults::SaveResult UserDefaults::noteSave(SaveResult result)
{
    if (!result)
        ++m_failedSaves;
    // Equal only when the state flips: a success while failing, or a failure while not. Three
    // failures and then a success add 3 to the count but emit twice, true and then false.
    if (result.has_value() == m_isFailingToSave) {
        m_isFailingToSave = !result.has_value();
        Q_EMIT failingToSaveChanged(m_isFailingToSave);
    }
    return result;
}

} // namespace HubCore
