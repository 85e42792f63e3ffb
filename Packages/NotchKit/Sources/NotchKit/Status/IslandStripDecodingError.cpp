/*
 * Turns stored bytes into the top-level JSON object, keeping input that does not parse
 * (dataCorrupted) apart from a parsed document that is something else, such as an array
 * (typeMismatch).
 */
#include <NotchKit/Status/IslandStripDecodingError.h>

#include <QJsonDocument>
#include <QJsonParseError>

namespace NotchKit {

std::expected<QJsonObject, IslandStripDecodingError> decodeStripRecord(const QByteArray& data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(IslandStripDecodingError::dataCorrupted);
    if (!document.isObject())
        return std::unexpected(IslandStripDecodingError::typeMismatch);
    return document.object();
}

} // namespace NotchKit
