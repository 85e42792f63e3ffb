/*
 * Keeps the defaults as a JSON object in memory and merges it with a shared file on every change.
 * Lookups answer from m_object without touching the disk. Setting, removing and copying change
 * m_object and m_pending together, then pass through saveAndNotify() to save(), which takes the
 * lock, reads the file again if its identity is not m_seen, lays the pending changes on top and
 * replaces the file. Signals go out after that, for the changed key and for keys another copy
 * changed.
 */
#include <HubCore/Platform/JsonFileDefaults.h>

#include <HubCore/Logging/HubLog.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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

// Turns a value into its stored form, the reverse of decode(). JSON has no text for infinity or
// NaN, so such a double becomes null, which decode() answers with none.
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

// Answers none for whatever encode() has no form for: null, a list with an element that is no
// string, or an object that is not exactly one known tag with a string.
std::optional<UserDefaults::Value> decode(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool: return UserDefaults::Value{json.toBool()};
    case QJsonValue::String: return UserDefaults::Value{json.toString()};
    case QJsonValue::Double: {
        const double d = json.toDouble();
        // JSON has one number type, so the value decides: 3 and 3.0 both come back as the integer
        // 3, while 2.5 stays a double. The bound is 2^53, below which a double holds each integer
        // exactly, so the cast loses nothing.
        if (std::trunc(d) == d && std::fabs(d) < 9.007199254740992e15)
            return UserDefaults::Value{static_cast<std::int64_t>(d)};
        return UserDefaults::Value{d};
    }
    case QJsonValue::Array: {
        QStringList list;
        for (const QJsonValue& element : json.toArray()) {
            // One element of another type rejects the whole list, rather than answering a
            // shortened one.
            if (!element.isString())
                return std::nullopt;
            list << element.toString();
        }
        return UserDefaults::Value{list};
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        // The size check keeps an object with further keys from passing as a date: {"date": "…",
        // "x": 1} falls through to the next test and answers none.
        if (object.size() == 1 && object.value(dateTag).isString())
            return decodeDate(object.value(dateTag).toString());
        if (object.size() != 1 || !object.value(dataTag).isString())
            return std::nullopt;
        // Aborting on errors makes damaged text answer none; the default decoding would skip the
        // bad characters and give wrong bytes.
        auto decoded = QByteArray::fromBase64Encoding(object.value(dataTag).toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return UserDefaults::Value{*decoded};
    }
    default: return std::nullopt;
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
    // m_fileUnread is still false while this read runs, so a first failure gets logged. An absent
    // or moved-aside file leaves the store empty but able to save.
    m_fileUnread = read(m_object) == ReadOutcome::unread;
}

// Fills `into` only when the answer is parsed; otherwise the caller's object stays as it was.
// m_seen changes with each outcome except unread, where nothing new is known about the file.
JsonFileDefaults::ReadOutcome JsonFileDefaults::read(QJsonObject& into)
{
    const auto& log = HubLog::logger(QStringLiteral("defaults"));
    const auto contents = PrivateFile::read(m_path);
    if (!contents) {
        if (contents.error().kind == PrivateFile::Error::Kind::absent) {
            // No identity is also what PrivateFile::identity() answers for an absent file, so the
            // next save sees no difference while the file stays absent.
            m_seen.reset();
            return ReadOutcome::absent;
        }
        // Each save tries an unread file again, so only the first failure is logged.
        if (!m_fileUnread)
            qCWarning(log).noquote() << "Cannot read the defaults file; changes stay unsaved until it can be read:"
                                     << contents.error().describe();
        return ReadOutcome::unread;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(contents->bytes, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        into = document.object();
        m_seen = contents->identity;
        return ReadOutcome::parsed;
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    // QFile::rename() does not overwrite an existing file, so an earlier file set aside is kept;
    // the milliseconds in the stamp make a clash of names unlikely.
    if (!QFile::rename(m_path, aside)) {
        // Still in place, so a save would destroy the only copy.
        if (!m_fileUnread)
            qCWarning(log).noquote() << "The defaults file could not be parsed nor moved aside; changes stay unsaved:"
                                     << m_path;
        return ReadOutcome::unread;
    }
    m_movedAside = aside;
    m_seen.reset();
    qCWarning(log).noquote() << "The defaults file could not be parsed and was moved to" << aside;
    return ReadOutcome::movedAside;
}

UserDefaults::SaveResult JsonFileDefaults::save(QStringList& changedElsewhere)
{
    const auto& log = HubLog::logger(QStringLiteral("defaults"));
    // Another copy sharing the file waits here, so neither writes over what the other just took in.
    const auto lock = PrivateFile::Lock::acquire(lockPath());
    if (!lock) {
        qCWarning(log).noquote() << "Cannot save the defaults; the change is kept for this session only:"
                                 << lock.error().describe();
        return std::unexpected(SaveError::writeFailed);
    }
    // Compared under the lock, so no other copy that takes it can write between this check and the
    // replace. An unread file is tried again even with an unchanged identity, since a mere change
    // of permissions may have made it readable.
    if (m_fileUnread || PrivateFile::identity(m_path) != m_seen) {
        QJsonObject stored;
        switch (read(stored)) {
        case ReadOutcome::unread:
            // Refusing keeps the user's file where it is; moving it aside could fail for the same reason.
            return std::unexpected(SaveError::storedFileUnread);
        case ReadOutcome::parsed:
            // Say this session holds {a: 1, b: 0} with a pending, and the file now holds {a: 2, b:
            // 3}. Laying a over the file gives {a: 1, b: 3}, and only b is reported as changed
            // elsewhere.
            for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
                if (it.value())
                    stored.insert(it.key(), *it.value());
                else
                    stored.remove(it.key());
            }
            // Both key lists are needed: a key another copy removed is only in m_object, a new one
            // only in the file. Keys in both come up twice, hence the contains() test.
            for (const QString& key : stored.keys() + m_object.keys()) {
                if (stored.value(key) != m_object.value(key) && !changedElsewhere.contains(key))
                    changedElsewhere << key;
            }
            m_object = stored;
            break;
        case ReadOutcome::absent:
        case ReadOutcome::movedAside:
            // Nothing readable to take in: what this session holds is all there is.
            break;
        }
        // Cleared before the write, because what the file held is settled by now. If the write
        // fails, m_pending alone carries what is still to be saved.
        m_fileUnread = false;
    }
    const auto written = PrivateFile::replace(m_path, QJsonDocument(m_object).toJson(QJsonDocument::Indented));
    if (!written) {
        qCWarning(log).noquote() << "Cannot write the defaults file; the old one is kept and the change stays "
                                    "unsaved until a later save succeeds:"
                                 << written.error().describe();
        return std::unexpected(SaveError::writeFailed);
    }
    m_seen = *written;
    // Cleared only after a successful replace. Cleared earlier, a failed change would be lost as
    // soon as the next save took in another copy's file.
    m_pending.clear();
    return {};
}

UserDefaults::SaveResult JsonFileDefaults::saveAndNotify(const QString& key, bool notifies)
{
    QStringList changedElsewhere;
    // The lock is a local of save() and is released before any signal. A slot that sets another
    // value at once can therefore take it, instead of waiting for its own process until the
    // timeout.
    auto saved = noteSave(save(changedElsewhere));
    if (notifies)
        Q_EMIT changed(key);
    for (const QString& other : std::as_const(changedElsewhere)) {
        if (other != key)
            Q_EMIT changed(other);
    }
    return saved;
}

// A key stored as null or in a form decode() rejects answers none here, although contains() and
// keys() still report it.
std::optional<UserDefaults::Value> JsonFileDefaults::value(const QString& key) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd())
        return std::nullopt;
    return decode(*it);
}

UserDefaults::SaveResult JsonFileDefaults::setValue(const QString& key, const Value& value)
{
    const QJsonValue encoded = encode(value);
    m_object.insert(key, encoded);
    m_pending.insert(key, encoded);
    return saveAndNotify(key, true);
}

UserDefaults::SaveResult JsonFileDefaults::remove(const QString& key)
{
    const bool held = m_object.contains(key);
    // The unread file, or one another copy wrote since, may hold the key.
    if (!held && !m_fileUnread && PrivateFile::identity(m_path) == m_seen)
        return {};
    m_object.remove(key);
    m_pending.insert(key, std::nullopt);
    // A key that was only in the file was never visible through this store, so its removal is
    // saved without a signal for it.
    return saveAndNotify(key, held);
}

bool JsonFileDefaults::contains(const QString& key) const { return m_object.contains(key); }

QStringList JsonFileDefaults::keys() const { return m_object.keys(); }

UserDefaults::SaveResult JsonFileDefaults::copyRawValue(const QString& from, const QString& to)
{
    if (!m_object.contains(from))
        return {};
    // Copied as stored, without decoding, so a value that decode() cannot read is still carried
    // over unchanged.
    const QJsonValue raw = m_object.value(from);
    m_object.insert(to, raw);
    m_pending.insert(to, raw);
    return saveAndNotify(to, true);
}

} // namespace HubCore
