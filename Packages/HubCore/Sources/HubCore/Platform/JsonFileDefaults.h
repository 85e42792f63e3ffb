#pragma once

#include <HubCore/Platform/PrivateFile.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QHash>
#include <QJsonObject>

namespace HubCore {

// The user's defaults as one JSON file, written atomically on every change. Values keep their
// type: Booleans, numbers, strings and string lists as plain JSON, data as {"data": "<base64>"},
// dates as {"date": "<ISO 8601 in UTC with milliseconds>"}.
// Keys this version does not know are kept as they are. A file that exists but cannot be read is
// never written over: the store starts empty and refuses to save until a later read succeeds.
// Other copies may share the file (two sessions of one user): each save holds a lock on
// "<file>.lock" and first takes in what another copy wrote since, so the last writer wins per
// key, not per file. A failed save keeps the old file, is logged, and keeps the change pending
// for the next save.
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
    QString lockPath() const { return m_path + QStringLiteral(".lock"); }
    // Where an unparsable file was moved on load, if it was.
    QString movedAsidePath() const { return m_movedAside; }

private:
    enum class ReadOutcome { absent, parsed, movedAside, unread };
    ReadOutcome read(QJsonObject& into);
    // Writes the pending changes over what the file holds now; answers the keys whose value
    // another copy changed meanwhile.
    SaveResult save(QStringList& changedElsewhere);
    SaveResult saveAndNotify(const QString& key, bool notifies);

    QString m_path;
    QString m_movedAside;
    // The file as last read or written, with this session's pending changes on top.
    QJsonObject m_object;
    // Changes not yet in the file: a value, or none for a removal.
    QHash<QString, std::optional<QJsonValue>> m_pending;
    // The version of the file m_object was last brought up to date with.
    std::optional<PrivateFile::Identity> m_seen;
    // Set while the file on disk holds bytes this store has not read.
    bool m_fileUnread = false;
};

} // namespace HubCore
