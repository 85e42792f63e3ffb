#pragma once

#include <HubCore/Platform/UserDefaults.h>

#include <QJsonObject>

namespace HubCore {

// The user's defaults as one JSON file, written atomically on every change. Values keep their
// type: Booleans, numbers, strings and string lists as plain JSON, data as {"data": "<base64>"}.
// Keys this version does not know are kept as they are.
class JsonFileDefaults final : public UserDefaults {
    Q_OBJECT
public:
    // `$XDG_CONFIG_HOME/brimvale/defaults.json`.
    static QString standardPath();

    explicit JsonFileDefaults(QString path = standardPath(), QObject* parent = nullptr);

    std::optional<Value> value(const QString& key) const override;
    void setValue(const QString& key, const Value& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;
    QStringList keys() const override;
    void copyRawValue(const QString& from, const QString& to) override;

    QString path() const { return m_path; }
    // Where an unparsable file was moved on load, if it was.
    QString movedAsidePath() const { return m_movedAside; }

private:
    void load();
    void save() const;

    QString m_path;
    QString m_movedAside;
    QJsonObject m_object;
};

} // namespace HubCore
