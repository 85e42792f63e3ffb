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
const QString dateTag = QStringLiteral("date");

// "2026-12-19T06:30:00.000Z"; an invalid date has no text and is stored as null.
QJsonValue encodeDate(const QDateTime& date)
{
    if (!date.isValid())
        return QJsonValue();
    return QJsonObject{{dateTag, date.toUTC().toString(Qt::ISODateWithMs)}};
}

std::optional<UserDefaults::Value> decodeDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return UserDefaults::Value{date.toUTC()};
}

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
            else if constexpr (std::is_same_v<T, QDateTime>)
                return encodeDate(v);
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
        if (object.size() == 1 && object.value(dateTag).isString())
            return decodeDate(object.value(dateTag).toString());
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
    m_fileUnread = read(m_object) == ReadOutcome::unread;
}

JsonFileDefaults::ReadOutcome JsonFileDefaults::read(QJsonObject& into)
{
    const auto& log = HubLog::logger(QStringLiteral("defaults"));
    QFile file(m_path);
    if (!file.exists())
        return ReadOutcome::absent;
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (!m_fileUnread)
            qCWarning(log) << "Cannot read the defaults file; changes stay unsaved until it can be read:"
                           << file.errorString();
        return ReadOutcome::unread;
    }
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        into = document.object();
        return ReadOutcome::parsed;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    if (!QFile::rename(m_path, aside)) {
        // Still in place, so a save would destroy the only copy.
        if (!m_fileUnread)
            qCWarning(log).noquote() << "The defaults file could not be parsed nor moved aside; changes stay unsaved:"
                                     << m_path;
        return ReadOutcome::unread;
    }
    m_movedAside = aside;
    qCWarning(log).noquote() << "The defaults file could not be parsed and was moved to" << aside;
    return ReadOutcome::movedAside;
}

bool JsonFileDefaults::readBeforeSaving()
{
    QJsonObject stored;
    if (read(stored) == ReadOutcome::unread)
        return false;
    for (const QString& key : std::as_const(m_removedWhileUnread))
        stored.remove(key);
    for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it)
        stored.insert(it.key(), it.value());
    m_object = stored;
    m_removedWhileUnread.clear();
    m_fileUnread = false;
    return true;
}

UserDefaults::SaveResult JsonFileDefaults::save()
{
    // Refusing keeps the user's file where it is; moving it aside could fail for the same reason.
    if (m_fileUnread && !readBeforeSaving())
        return std::unexpected(SaveError::storedFileUnread);
    const auto& log = HubLog::logger(QStringLiteral("defaults"));
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(log) << "Cannot write the defaults file:" << file.errorString();
        return std::unexpected(SaveError::writeFailed);
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_object).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qCWarning(log) << "Cannot write the defaults file:" << file.errorString();
        return std::unexpected(SaveError::writeFailed);
    }
    return {};
}

std::optional<UserDefaults::Value> JsonFileDefaults::value(const QString& key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return std::nullopt;
    return decode(*it);
}

UserDefaults::SaveResult JsonFileDefaults::setValue(const QString& key, const Value& value)
{
    m_object.insert(key, encode(value));
    m_removedWhileUnread.remove(key);
    auto saved = save();
    Q_EMIT changed(key);
    return saved;
}

UserDefaults::SaveResult JsonFileDefaults::remove(const QString& key)
{
    const bool held = m_object.contains(key);
    if (!held && !m_fileUnread)
        return {};
    m_object.remove(key);
    // The unread file may hold the key; it must not come back once the file is read.
    if (m_fileUnread)
        m_removedWhileUnread.insert(key);
    auto saved = save();
    if (held)
        Q_EMIT changed(key);
    return saved;
}

bool JsonFileDefaults::contains(const QString& key) const { return m_object.contains(key); }

QStringList JsonFileDefaults::keys() const { return m_object.keys(); }

UserDefaults::SaveResult JsonFileDefaults::copyRawValue(const QString& from, const QString& to)
{
    if (!m_object.contains(from))
        return {};
    m_object.insert(to, m_object.value(from));
    m_removedWhileUnread.remove(to);
    auto saved = save();
    Q_EMIT changed(to);
    return saved;
}

} // namespace HubCore
