#pragma once

#include <HubCore/Platform/UserDefaults.h>

#include <QJsonObject>
#include <QSet>

namespace HubCore {

// The user's defaults as one JSON file, written atomically on every change. Values keep their
// type: Booleans, numbers, strings and string lists as plain JSON, data as {"data": "<base64>"},
// dates as {"date": "<ISO 8601 in UTC with milliseconds>"}.
// Keys this version does not know are kept as they are. A file that exists but cannot be read is
// never written over: the store starts empty and refuses to save until a later read succeeds.
class JsonFileDefaults final : public UserDefaults {
    Q_OBJECT
public:
    // `$XDG_CONFIG_HOME/brimvale/defaults.json`.
    static QString standardPath();

    explicit JsonFileDefaults(QString path = standardPath(), QObject* parent = nullptr);

    std::optional<Value> value(const QString& key) const override;
    SaveResult setValue(const QString& key, const Value& value) override;
    SaveResult remove(const QString& key) override;
    bool contains(const QString& key) const override;
    QStringList keys() const override;
    SaveResult copyRawValue(const QString& from, const QString& to) override;

    QString path() const { return m_path; }
    // Where an unparsable file was moved on load, if it was.
    QString movedAsidePath() const { return m_movedAside; }

private:
    enum class ReadOutcome { absent, parsed, movedAside, unread };
    ReadOutcome read(QJsonObject& into);
    // Merges this session's changes over the file once it can be read again.
    bool readBeforeSaving();
    SaveResult save();

    QString m_path;
    QString m_movedAside;
    QJsonObject m_object;
    // Set while the file on disk holds bytes this store has not read.
    bool m_fileUnread = false;
    QSet<QString> m_removedWhileUnread;
};

} // namespace HubCore
