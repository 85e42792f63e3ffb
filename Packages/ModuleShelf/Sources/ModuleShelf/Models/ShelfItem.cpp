/*
 * Turns a shelf entry into the path it stands for now, into a name and type to show, and into JSON
 * and back. The path prefers the bookmark, while name and type come from the stored text without
 * looking at the file. Reading JSON reverses writing it and refuses the whole entry on a malformed
 * field, so a caller gets a complete item or none.
 */
#include <ModuleShelf/Models/ShelfItem.h>

#include <HubCore/Platform/FileBookmark.h>

#include <QFile>
#include <QJsonValue>
#include <QMimeDatabase>

#include <cmath>

namespace ModuleShelf {

QByteArray ShelfItem::resolvedPath() const
{
    // Falls back in steps: the resolved bookmark, then the path recorded in a bookmark that does
    // not resolve, then the stored text when there is no readable bookmark.
    if (bookmark) {
        if (const std::optional<HubCore::FileBookmark> made = HubCore::FileBookmark::fromData(*bookmark)) {
            if (const auto resolution = made->resolve())
                return resolution->path;
            // The bookmark keeps the raw bytes of a name that is no UTF-8; the text path cannot.
            return made->path();
        }
    }
    return QFile::encodeName(path);
}

QString ShelfItem::contentType() const
{
    return QMimeDatabase().mimeTypeForFile(fileName(), QMimeDatabase::MatchExtension).name();
}

QString ShelfItem::fileName() const
{
    // A folder may be stored with a closing slash: "/home/docs/" is cut to "/home/docs" and gives
    // "docs". The size check keeps "/" itself whole.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

QJsonObject ShelfItem::toJson() const
{
    // Dates are stored as seconds since the 2001 reference: 978307201500 ms becomes 978307201.5 s,
    // stored as 1.5.
    QJsonObject object{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("path"), path},
        {QStringLiteral("addedAt"), addedAt.toMSecsSinceEpoch() / 1000.0 - referenceDateOffset},
    };
    if (bookmark)
        object.insert(QStringLiteral("bookmark"), QString::fromLatin1(bookmark->toBase64()));
    return object;
}

std::optional<ShelfItem> ShelfItem::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue addedAt = object.value(QStringLiteral("addedAt"));
    if (!id.isString() || !path.isString() || !addedAt.isDouble() || !std::isfinite(addedAt.toDouble()))
        return std::nullopt;
    ShelfItem item;
    // Malformed text parses to a null id, so the check below refuses it together with a stored
    // null id.
    item.id = QUuid::fromString(id.toString());
    if (item.id.isNull() || path.toString().isEmpty())
        return std::nullopt;
    item.path = path.toString();
    const double unixSeconds = addedAt.toDouble() + referenceDateOffset;
    // Beyond what a date can hold: no real drop.
    if (std::abs(unixSeconds) > 1e11)
        return std::nullopt;
    // Rounds because a fraction of a second may sit just below its millisecond as a double. The
    // limit above keeps the product within 1e14, which fits a qint64.
    item.addedAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(unixSeconds * 1000)), Qt::UTC);
    const QJsonValue bookmark = object.value(QStringLiteral("bookmark"));
    // An absent bookmark is valid, but one that is present and is null, of another type or broken
    // base64 refuses the entry.
    if (!bookmark.isUndefined()) {
        if (!bookmark.isString())
            return std::nullopt;
        const auto decoded = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        item.bookmark = *decoded;
    }
    return item;
}

} // namespace ModuleShelf
