#include <HubCore/Platform/JsonFileDefaults.h>

#include <HubCore/Logging/HubLog.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace HubCore {

namespace {

const QString dataTag = QStringLiteral("data");

QJsonValue encode(const UserDefaults::Value& value)
{
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, QString>)
                return QJsonValue(v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return QJsonValue(static_cast<qint64>(v));
            else if constexpr (std::is_same_v<T, double>)
                return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
            else if constexpr (std::is_same_v<T, QStringList>)
                return QJsonArray::fromStringList(v);
            else
                return QJsonObject{{dataTag, QString::fromLatin1(v.toBase64())}};
        },
        value);
}

std::optional<UserDefaults::Value> decode(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return UserDefaults::Value{json.toBool()};
    case QJsonValue::String:
        return UserDefaults::Value{json.toString()};
    case QJsonValue::Double: {
        const double d = json.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15)
            return UserDefaults::Value{static_cast<std::int64_t>(d)};
        return UserDefaults::Value{d};
    }
    case QJsonValue::Array: {
        QStringList list;
        for (const QJsonValue& element : json.toArray()) {
            if (!element.isString())
                return std::nullopt;
            list << element.toString();
        }
        return UserDefaults::Value{list};
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        if (object.size() != 1 || !object.value(dataTag).isString())
            return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(object.value(dataTag).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return UserDefaults::Value{*decoded};
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString JsonFileDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/brimvale/defaults.json");
}

JsonFileDefaults::JsonFileDefaults(QString path, QObject* parent) : UserDefaults(parent), m_path(std::move(path))
{
    load();
}

void JsonFileDefaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable now (permissions, I/O): start empty but leave the file alone.
        qCWarning(HubLog::logger(QStringLiteral("defaults"))) << "Cannot read the defaults file:" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        m_object = document.object();
        return;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    if (QFile::rename(m_path, aside))
        m_movedAside = aside;
    qCWarning(HubLog::logger(QStringLiteral("defaults"))).noquote()
        << "The defaults file could not be parsed and was moved to" << (m_movedAside.isEmpty() ? m_path : m_movedAside);
}

void JsonFileDefaults::save() const
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(HubLog::logger(QStringLiteral("defaults"))) << "Cannot write the defaults file:" << file.errorString();
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_object).toJson(QJsonDocument::Indented));
    if (!file.commit())
        qCWarning(HubLog::logger(QStringLiteral("defaults"))) << "Cannot write the defaults file:" << file.errorString();
}

std::optional<UserDefaults::Value> JsonFileDefaults::value(const QString& key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return std::nullopt;
    return decode(*it);
}

void JsonFileDefaults::setValue(const QString& key, const Value& value)
{
    m_object.insert(key, encode(value));
    save();
    Q_EMIT changed(key);
}

void JsonFileDefaults::remove(const QString& key)
{
    if (!m_object.contains(key))
        return;
    m_object.remove(key);
    save();
    Q_EMIT changed(key);
}

bool JsonFileDefaults::contains(const QString& key) const { return m_object.contains(key); }

QStringList JsonFileDefaults::keys() const { return m_object.keys(); }

void JsonFileDefaults::copyRawValue(const QString& from, const QString& to)
{
    if (!m_object.contains(from))
        return;
    m_object.insert(to, m_object.value(from));
    save();
    Q_EMIT changed(to);
}

} // namespace HubCore
