/*
 * Converts display setups to and from their stored JSON. Encoding writes the fingerprint and one
 * object per display. Decoding checks each value with the shared JSON readers and stops at the
 * first bad display, so the caller gets either a whole setup or an error, not a partial one.
 */
#include <ModuleWindowLayouts/Geometry/DisplaySetupJson.h>

#include <ModuleWindowLayouts/Geometry/JsonReading.h>

#include <QJsonArray>

namespace ModuleWindowLayouts::DisplaySetupJson {

namespace {

using namespace JsonReading;

std::expected<DisplayInfo, Error> decodeDisplay(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(Error::wrongType);
    const QJsonObject object = value.toObject();
    // Passing every field through one reader lets them be read in a plain sequence; finish then
    // gives either the display or an error.
    Reader read;
    DisplayInfo display;
    display.vendor = read.take(unsigned32(object, QStringLiteral("vendor")));
    display.model = read.take(unsigned32(object, QStringLiteral("model")));
    display.serial = read.take(unsigned32(object, QStringLiteral("serial")));
    display.x = read.take(integer(object, QStringLiteral("x")));
    display.y = read.take(integer(object, QStringLiteral("y")));
    display.width = read.take(integer(object, QStringLiteral("width")));
    display.height = read.take(integer(object, QStringLiteral("height")));
    display.isBuiltIn = read.take(boolean(object, QStringLiteral("isBuiltIn")));
    return read.finish(display);
}

} // namespace

QJsonObject encode(const DisplaySetup& setup)
{
    QJsonArray displays;
    // The casts choose QJsonValue's 64-bit integer form: an unsigned 4294967295 stays positive,
    // and large coordinates are not rounded through a double.
    for (const DisplayInfo& d : setup.displays)
        displays.append(QJsonObject{{QStringLiteral("vendor"), qint64(d.vendor)},
                                    {QStringLiteral("model"), qint64(d.model)},
                                    {QStringLiteral("serial"), qint64(d.serial)},
                                    {QStringLiteral("x"), qint64(d.x)},
                                    {QStringLiteral("y"), qint64(d.y)},
                                    {QStringLiteral("width"), qint64(d.width)},
                                    {QStringLiteral("height"), qint64(d.height)},
                                    {QStringLiteral("isBuiltIn"), d.isBuiltIn}});
    return {{QStringLiteral("fingerprint"), setup.fingerprint}, {QStringLiteral("displays"), displays}};
}

std::expected<DisplaySetup, DecodingError> decode(const QJsonValue& value)
{
    // Tested before the object check, so an absent key is reported as missing; a JSON null is
    // present and counts as the wrong type.
    if (value.isUndefined())
        return std::unexpected(Error::missingKey);
    if (!value.isObject())
        return std::unexpected(Error::wrongType);
    const QJsonObject object = value.toObject();
    const auto fingerprint = JsonReading::string(object, QStringLiteral("fingerprint"));
    if (!fingerprint)
        return std::unexpected(fingerprint.error());
    const auto array = JsonReading::required(object, QStringLiteral("displays"), QJsonValue::Array);
    if (!array)
        return std::unexpected(array.error());
    // An empty array is accepted and gives a setup without displays.
    QList<DisplayInfo> displays;
    for (const QJsonValue& element : array->toArray()) {
        auto display = decodeDisplay(element);
        if (!display)
            return std::unexpected(display.error());
        displays.append(*display);
    }
    // This constructor takes both parts as they are. The one that takes displays alone would sort
    // them and replace the stored fingerprint.
    return DisplaySetup(*fingerprint, std::move(displays));
}

const char* name(DecodingError error)
{
    // The returned texts are string literals, so the pointer stays valid and the caller frees
    // nothing.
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

} // namespace ModuleWindowLayouts::DisplaySetupJson
