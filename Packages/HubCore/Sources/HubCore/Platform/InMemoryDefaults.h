#pragma once

#include <HubCore/Platform/UserDefaults.h>

#include <QHash>

namespace HubCore {

// Defaults kept only in memory: previews, and tests that need a store without a file.
class InMemoryDefaults final : public UserDefaults {
    Q_OBJECT
public:
    using UserDefaults::UserDefaults;

    std::optional<Value> value(const QString& key) const override;
    SaveResult setValue(const QString& key, const Value& value) override;
    SaveResult remove(const QString& key) override;
    bool contains(const QString& key) const override;
    QStringList keys() const override;
    SaveResult copyRawValue(const QString& from, const QString& to) override;

    // How many writes (sets and removals) the store has taken; lets tests check that a read wrote nothing.
    int writeCount() const { return m_writes; }
    // From now on every write answers this error (none: writes succeed again), as a store on a
    // full or read-only disk would; the values still change in memory.
    void failWrites(std::optional<SaveError> error) { m_failure = error; }

private:
    SaveResult written();

    std::optional<SaveError> m_failure;
    QHash<QString, Value> m_values;
    int m_writes = 0;
};

} // namespace HubCore
