/*
 * Converts saved layouts to compact JSON and back. encode() rejects frames that are not finite
 * before it builds each object; decode() checks the bytes, the syntax and the top-level array,
 * then descends through decodeLayout() and decodeWindow(). Errors travel upward as std::expected
 * values, so a caller gets a full list or one error. The two directions share the key names and
 * referenceDate(), which have to stay in step or stored layouts stop loading.
 */
#include <ModuleWindowLayouts/Models/LayoutJson.h>

#include <ModuleWindowLayouts/Geometry/JsonReading.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace ModuleWindowLayouts::LayoutJson {

namespace {

using namespace JsonReading;

// The zero point of "savedAt" in both directions; moving it would shift the dates already stored.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// Far beyond any real date; keeps the milliseconds well inside 64 bits.
constexpr double latestReferenceSeconds = 1e13;

bool isFinite(const WindowRecord& w)
{
    return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.width) && std::isfinite(w.height);
}

QJsonObject encodeWindow(const WindowRecord& window)
{
    // These numbers must be finite, which encode() checks before it gets here.
    QJsonObject object{{QStringLiteral("bundleID"), window.bundleID},
                       {QStringLiteral("appName"), window.appName},
                       {QStringLiteral("title"), window.title},
                       {QStringLiteral("x"), window.x},
                       {QStringLiteral("y"), window.y},
                       {QStringLiteral("width"), window.width},
                       {QStringLiteral("height"), window.height}};
    // Written only when set, so layouts saved before it read the same.
    if (window.maximized)
        object.insert(QStringLiteral("maximized"), true);
    return object;
}

QJsonObject encodeLayout(const SavedLayout& layout)
{
    QJsonArray windows;
    for (const WindowRecord& window : layout.windows)
        windows.append(encodeWindow(window));
    // QUuid prints lower-case digits, hence toUpper(). The date goes out as seconds: 1500 ms after
    // the reference date becomes 1.5.
    return {{QStringLiteral("id"), layout.id.toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("name"), layout.name},
            {QStringLiteral("setup"), DisplaySetupJson::encode(layout.setup)},
            {QStringLiteral("windows"), windows},
            {QStringLiteral("savedAt"), static_cast<double>(referenceDate().msecsTo(layout.savedAt)) / 1000.0},
            {QStringLiteral("restoresAutomatically"), layout.restoresAutomatically}};
}

std::expected<QUuid, Error> uuid(const QJsonObject& object)
{
    // Stricter than QUuid::fromString(), which also takes braces and returns a null id for bad
    // text instead of an error. \A and \z are used because $ would also match before a trailing
    // newline.
    static const QRegularExpression canonical(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    const auto text = string(object, QStringLiteral("id"));
    if (!text)
        return std::unexpected(text.error());
    if (!canonical.match(*text).hasMatch())
        return std::unexpected(Error::malformedUUID);
    return QUuid::fromString(*text);
}

// Negative seconds are valid and give dates before 2001.
std::expected<QDateTime, Error> date(const QJsonObject& object, const QString& key)
{
    const auto seconds = finite(object, key);
    if (!seconds)
        return std::unexpected(seconds.error());
    // At the limit, 1e13 seconds are 1e16 ms, while 64 bits reach about 9.2e18, so the rounding
    // below cannot overflow.
    if (std::fabs(*seconds) > latestReferenceSeconds)
        return std::unexpected(Error::badNumber);
    // Rounds rather than truncates, as a fraction like 1.234 has no exact binary form and its
    // product could land just under 1234.
    return referenceDate().addMSecs(std::llround(*seconds * 1000.0));
}

// Each required field passes through the reader's take(), and finish() then gives the window or an
// error.
std::expected<WindowRecord, Error> decodeWindow(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(Error::wrongType);
    const QJsonObject object = value.toObject();
    Reader read;
    WindowRecord window;
    window.bundleID = read.take(string(object, QStringLiteral("bundleID")));
    window.appName = read.take(string(object, QStringLiteral("appName")));
    window.title = read.take(string(object, QStringLiteral("title")));
    window.x = read.take(finite(object, QStringLiteral("x")));
    window.y = read.take(finite(object, QStringLiteral("y")));
    window.width = read.take(finite(object, QStringLiteral("width")));
    window.height = read.take(finite(object, QStringLiteral("height")));
    // Bypasses the reader on purpose: a missing or non-boolean value reads as false, so lists
    // without the key still load.
    window.maximized = object.value(QStringLiteral("maximized")).toBool(false);
    return read.finish(std::move(window));
}

// Keeps the array's order, which WindowMatcher relies on when it pairs windows by position. An
// empty array is valid.
std::expected<QList<WindowRecord>, Error> decodeWindows(const QJsonObject& object)
{
    const auto array = required(object, QStringLiteral("windows"), QJsonValue::Array);
    if (!array)
        return std::unexpected(array.error());
    QList<WindowRecord> windows;
    for (const QJsonValue& element : array->toArray()) {
        auto window = decodeWindow(element);
        if (!window)
            return std::unexpected(window.error());
        windows.append(std::move(*window));
    }
    return windows;
}

std::expected<SavedLayout, Error> decodeLayout(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(Error::wrongType);
    const QJsonObject object = value.toObject();
    Reader read;
    SavedLayout layout;
    layout.id = read.take(uuid(object));
    layout.name = read.take(string(object, QStringLiteral("name")));
    // A missing "setup" arrives as an undefined value, so DisplaySetupJson has to judge that case
    // itself.
    layout.setup = read.take(DisplaySetupJson::decode(object.value(QStringLiteral("setup"))));
    layout.windows = read.take(decodeWindows(object));
    layout.savedAt = read.take(date(object, QStringLiteral("savedAt")));
    layout.restoresAutomatically = read.take(boolean(object, QStringLiteral("restoresAutomatically")));
    return read.finish(std::move(layout));
}

} // namespace

std::optional<QByteArray> encode(const QList<SavedLayout>& layouts)
{
    QJsonArray array;
    for (const SavedLayout& layout : layouts) {
        // Checked per layout before it is encoded; one bad frame discards the layouts already in
        // the array.
        if (!std::ranges::all_of(layout.windows, isFinite))
            return std::nullopt;
        array.append(encodeLayout(layout));
    }
    // An empty list gives "[]", which differs from the none that reports a failure.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::expected<QList<SavedLayout>, DecodingError> decode(const QByteArray& json)
{
    // The parser would take broken UTF-8 inside strings as replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is unused, but its type matters: decode() returns a lazy result, and only
    // the conversion to QString runs the decoder and sets the error flag. The stateless flag makes
    // a sequence cut off at the end count as an error.
    [[maybe_unused]] const QString text = utf8.decode(json);
    if (utf8.hasError())
        return std::unexpected(Error::malformed);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(Error::malformed);
    // Valid JSON with an object at the top is reported apart from broken JSON.
    if (!document.isArray())
        return std::unexpected(Error::notAList);
    QList<SavedLayout> layouts;
    for (const QJsonValue& element : document.array()) {
        auto layout = decodeLayout(element);
        if (!layout)
            return std::unexpected(layout.error());
        layouts.append(std::move(*layout));
    }
    return layouts;
}

} // namespace ModuleWindowLayouts::LayoutJson
