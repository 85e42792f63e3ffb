#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

namespace HubCore {

// A typed key-value store for settings. An absent key and a key holding a value of another
// type both read as "no value" from the typed getters, so callers fall back to their default.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A date is an instant, kept in UTC to the millisecond.
    using Value = std::variant<bool, std::int64_t, double, QString, QStringList, QByteArray, QDateTime>;

    enum class SaveError {
        // The stored file exists but could not be read, so writing it would replace settings
        // never seen; the change is kept for this session only.
        storedFileUnread,
        writeFailed,
    };
    // Every write answers whether it reached the store; the value is in effect either way.
    using SaveResult = std::expected<void, SaveError>;

    explicit UserDefaults(QObject* parent = nullptr) : QObject(parent) {}
    ~UserDefaults() override = default;

    virtual std::optional<Value> value(const QString& key) const = 0;
    virtual SaveResult setValue(const QString& key, const Value& value) = 0;
    virtual SaveResult remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
    virtual QStringList keys() const = 0;
    // Copies whatever is stored under `from`, also a value no typed getter can read.
    virtual SaveResult copyRawValue(const QString& from, const QString& to) = 0;

    std::optional<bool> boolValue(const QString& key) const;
    // Integral numbers only: 2.5 is not an integer.
    std::optional<std::int64_t> integerValue(const QString& key) const;
    // Any finite number, integral or not.
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    // A list whose every element is a string.
    std::optional<QStringList> stringListValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    // A valid date, in UTC.
    std::optional<QDateTime> dateValue(const QString& key) const;

    SaveResult setBool(const QString& key, bool v) { return setValue(key, Value{v}); }
    SaveResult setInteger(const QString& key, std::int64_t v) { return setValue(key, Value{v}); }
    SaveResult setDouble(const QString& key, double v) { return setValue(key, Value{v}); }
    SaveResult setString(const QString& key, const QString& v) { return setValue(key, Value{v}); }
    SaveResult setStringList(const QString& key, const QStringList& v) { return setValue(key, Value{v}); }
    SaveResult setData(const QString& key, const QByteArray& v) { return setValue(key, Value{v}); }
    SaveResult setDate(const QString& key, const QDateTime& v) { return setValue(key, Value{v.toUTC()}); }

    // Before the first write over a stored value that could not be read, call this: it copies
    // the raw value to "<key>.unreadable" (once) and logs a warning, so nothing is lost silently.
    // Answers whether a copy was made.
    bool preserveUnreadable(const QString& key, const QString& category = QStringLiteral("defaults"));

    // Whether the latest write failed to reach the store; the next one that reaches it clears it.
    bool isFailingToSave() const { return m_isFailingToSave; }
    // Writes that have not reached the store so far, so a caller can tell whether its own did.
    quint64 failedSaveCount() const { return m_failedSaves; }

Q_SIGNALS:
    void changed(const QString& key);
    void failingToSaveChanged(bool failing);

protected:
    // Every write's result passes through here before it is answered.
    SaveResult noteSave(SaveResult result);

private:
    bool m_isFailingToSave = false;
    quint64 m_failedSaves = 0;
};

} // namespace HubCore
