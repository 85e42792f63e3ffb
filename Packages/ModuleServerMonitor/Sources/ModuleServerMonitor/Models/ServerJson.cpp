/*
 * Turns the server list into compact JSON bytes and back. Writing goes top down through one encode
 * helper per model type and has no way to report a failure. Reading mirrors it with one decode
 * helper per type, built on small typed field readers that return either a value or an error. An
 * error in a nested object travels up and becomes the result of the whole call, so a partly read
 * list never comes out. A key written on one side has to be spelled the same on the other.
 */
#include <ModuleServerMonitor/Models/ServerJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <HubCore/Json/FirstError.h>

namespace ModuleServerMonitor::ServerJson {

namespace {

using Error = DecodingError;

// A function-local static is built on first use, so no other static initialiser can meet it half
// made.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Far enough for any date a person types; keeps the milliseconds well inside 64 bits.
constexpr double latestReferenceSeconds = 1e13;

// QUuid writes lower case with braces by default; both are changed here, and the pattern in uuid()
// would reject the braces.
QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject encodeDomain(const MonitoredDomain& domain)
{
    // The date is stored as a double of seconds with the milliseconds as its fraction: 2001-01-02
    // 00:00:00.500 UTC is 86400500 ms after the reference and is written as 86400.5. An invalid
    // date is left out, so it reads back as no date.
    QJsonObject object{{QStringLiteral("id"), uuidText(domain.id)}, {QStringLiteral("name"), domain.name}};
    if (domain.manualExpiry && domain.manualExpiry->isValid())
        object.insert(QStringLiteral("manualExpiry"),
                      static_cast<double>(referenceDate().msecsTo(*domain.manualExpiry)) / 1000.0);
    return object;
}

QJsonObject encodeCheck(const HTTPCheck& check)
{
    // The cast picks the 64-bit integer form of QJsonValue, so the number does not pass through a
    // double.
    return {{QStringLiteral("id"), uuidText(check.id)},
            {QStringLiteral("url"), check.url},
            {QStringLiteral("expectedStatus"), static_cast<qint64>(check.expectedStatus)}};
}

QJsonObject encodeServer(const Server& server)
{
    // Empty lists are still written as empty arrays, because decodeServer requires both keys to be
    // there.
    QJsonArray domains;
    for (const MonitoredDomain& domain : server.domains)
        domains.append(encodeDomain(domain));
    QJsonArray checks;
    for (const HTTPCheck& check : server.httpChecks)
        checks.append(encodeCheck(check));
    return {{QStringLiteral("id"), uuidText(server.id)}, {QStringLiteral("name"), server.name},
            {QStringLiteral("host"), server.host},       {QStringLiteral("port"), static_cast<qint64>(server.port)},
            {QStringLiteral("user"), server.user},       {QStringLiteral("domains"), domains},
            {QStringLiteral("httpChecks"), checks}};
}

// Fetches a key that must be present with exactly the given type. An explicit null counts as
// present, so it gives wrongType, while an absent key gives missingKey.
std::expected<QJsonValue, Error> required(const QJsonObject& object, const QString& key, QJsonValue::Type type)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return std::unexpected(Error::missingKey);
    if (value.type() != type)
        return std::unexpected(Error::wrongType);
    return value;
}

std::expected<QString, Error> string(const QJsonObject& object, const QString& key)
{
    const auto value = required(object, key, QJsonValue::String);
    if (!value)
        return std::unexpected(value.error());
    return value->toString();
}

// The pattern is checked before QUuid sees the text, because QUuid also accepts other spellings,
// such as one in braces, and answers a null id instead of an error. \A and \z tie it to the whole
// string, where $ would let a trailing line break through. Either letter case is accepted.
std::expected<QUuid, Error> uuid(const QJsonObject& object)
{
    static const QRegularExpression canonical(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    const auto text = string(object, QStringLiteral("id"));
    if (!text)
        return std::unexpected(text.error());
    if (!canonical.match(*text).hasMatch())
        return std::unexpected(Error::malformedUUID);
    return QUuid::fromString(*text);
}

// JSON numbers reach us as doubles or 64-bit integers; only whole values that fit count.
std::expected<std::int64_t, Error> integer(const QJsonObject& object, const QString& key)
{
    // Qt gives whole and fractional JSON numbers the same type, Double, so this check alone does
    // not prove a whole number.
    const auto value = required(object, key, QJsonValue::Double);
    if (!value)
        return std::unexpected(value.error());
    // Two different fallbacks tell a real value from "not a representable integer".
    const qint64 number = value->toInteger(0);
    // For 22.5 the two calls give 0 and 1, which differ, so it is refused; for 22 both give 22. A
    // stored 0 or 1 also passes, since both calls then return it.
    if (number != value->toInteger(1))
        return std::unexpected(Error::badNumber);
    return number;
}

// An absent key and an explicit null both mean no date. Any other type but a number is an error
// and is not read as no date.
std::expected<std::optional<QDateTime>, Error> optionalDate(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QDateTime>();
    if (!value.isDouble())
        return std::unexpected(Error::wrongType);
    const double seconds = value.toDouble();
    // The size comparison is false for NaN, so finiteness is tested first. At the limit, 1e13 s
    // becomes 1e16 ms, which llround and addMSecs can still hold.
    if (!std::isfinite(seconds) || std::fabs(seconds) > latestReferenceSeconds)
        return std::unexpected(Error::badNumber);
    return std::optional<QDateTime>(referenceDate().addMSecs(std::llround(seconds * 1000.0)));
}

// Decodes an array of objects in order and stops at the first element that fails, handing on that
// element's error. An empty array gives an empty list.
template <typename T, typename Decode>
std::expected<QList<T>, Error> list(const QJsonObject& object, const QString& key, Decode decodeElement)
{
    const auto array = required(object, key, QJsonValue::Array);
    if (!array)
        return std::unexpected(array.error());
    QList<T> items;
    for (const QJsonValue& element : array->toArray()) {
        if (!element.isObject())
            return std::unexpected(Error::wrongType);
        auto item = decodeElement(element.toObject());
        if (!item)
            return std::unexpected(item.error());
        items.append(std::move(*item));
    }
    return items;
}

using Reader = HubCore::FirstError<Error>;

// Each take hands back a plain value, so the fields need no early return between them; finish then
// decides whether the object or an error comes out.
std::expected<MonitoredDomain, Error> decodeDomain(const QJsonObject& object)
{
    Reader read;
    MonitoredDomain domain;
    domain.id = read.take(uuid(object));
    domain.name = read.take(string(object, QStringLiteral("name")));
    domain.manualExpiry = read.take(optionalDate(object, QStringLiteral("manualExpiry")));
    return read.finish(std::move(domain));
}

std::expected<HTTPCheck, Error> decodeCheck(const QJsonObject& object)
{
    Reader read;
    HTTPCheck check;
    check.id = read.take(uuid(object));
    check.url = read.take(string(object, QStringLiteral("url")));
    check.expectedStatus = read.take(integer(object, QStringLiteral("expectedStatus")));
    return read.finish(std::move(check));
}

std::expected<Server, Error> decodeServer(const QJsonObject& object)
{
    Reader read;
    Server server;
    server.id = read.take(uuid(object));
    server.name = read.take(string(object, QStringLiteral("name")));
    server.host = read.take(string(object, QStringLiteral("host")));
    server.port = read.take(integer(object, QStringLiteral("port")));
    server.user = read.take(string(object, QStringLiteral("user")));
    server.domains = read.take(list<MonitoredDomain>(object, QStringLiteral("domains"), decodeDomain));
    server.httpChecks = read.take(list<HTTPCheck>(object, QStringLiteral("httpChecks"), decodeCheck));
    return read.finish(std::move(server));
}

} // namespace

QByteArray encode(const QList<Server>& servers)
{
    QJsonArray array;
    for (const Server& server : servers)
        array.append(encodeServer(server));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Checks syntax first, then the outer shape, then each server. A non-object at this level is
// notAList, whereas one inside "domains" or "httpChecks" is wrongType, from list().
std::expected<QList<Server>, DecodingError> decode(const QByteArray& json)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(Error::malformed);
    if (!document.isArray())
        return std::unexpected(Error::notAList);
    QList<Server> servers;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            return std::unexpected(Error::notAList);
        auto server = decodeServer(element.toObject());
        if (!server)
            return std::unexpected(server.error());
        servers.append(std::move(*server));
    }
    return servers;
}

const char* name(DecodingError error)
{
    // Without a default case, a compiler can warn when a new enumerator is missing here; the last
    // return covers values outside the enum.
    switch (error) {
    case Error::malformed: return "malformed";
    case Error::notAList: return "notAList";
    case Error::missingKey: return "missingKey";
    case Error::wrongType: return "wrongType";
    case Error::malformedUUID: return "malformedUUID";
    case Error::badNumber: return "badNumber";
    }
    return "unknown";
}

} // namespace ModuleServerMonitor::ServerJson
