/*
 * Turns a drag payload into a prefixed text token and back. token() and fromToken() share the
 * strings below, so what one writes the other can match. readToken() only bounds the size of
 * dropped text and leaves its meaning to fromToken().
 */
#include <App/Settings/StripEditor/StripDragPayload.h>

#include <QMimeData>

namespace Brimvale {

namespace {

const QString standardRest = QStringLiteral("standard");
const QString rowRest = QStringLiteral("row:");
const QString galleryRest = QStringLiteral("gallery:");
const QString plainText = QStringLiteral("text/plain");
const QString plainUtf8Text = QStringLiteral("text/plain;charset=utf-8");

} // namespace

bool StripDragPayload::carriesPlainText(const QMimeData* data)
{
    // Not hasText(): that also answers true for a list of links.
    return data && (data->hasFormat(plainText) || data->hasFormat(plainUtf8Text));
}

QString StripDragPayload::token() const
{
    if (const Item* item = asItem())
        return tokenPrefix + (item->fromRow ? rowRest : galleryRest) + item->item.code();
    return tokenPrefix + standardRest;
}

std::optional<StripDragPayload> StripDragPayload::fromToken(QStringView token)
{
    if (token.size() > maximumTokenLength || !token.startsWith(tokenPrefix))
        return std::nullopt;
    const QStringView rest = token.mid(tokenPrefix.size());
    if (rest == standardRest)
        return standardSet();
    // Neither origin is a prefix of the other, so at most one matches; a code that fromCode()
    // refuses then ends the search with none.
    for (const auto& [origin, fromRow] : {std::pair{rowRest, true}, std::pair{galleryRest, false}}) {
        if (!rest.startsWith(origin))
            continue;
        if (auto item = NotchKit::IslandStripItem::fromCode(rest.mid(origin.size()).toString()))
            return StripDragPayload::item(*item, fromRow);
        return std::nullopt;
    }
    return std::nullopt;
}

QMimeData* StripDragPayload::mimeData() const
{
    auto* data = new QMimeData;
    data->setText(token());
    return data;
}

std::optional<QString> StripDragPayload::readToken(const QMimeData* data)
{
    if (!carriesPlainText(data))
        return std::nullopt;
    // Bytes first: a megabyte of dropped text is refused by its size, not decoded.
    QByteArray raw = data->data(plainText);
    // The name with the charset is a separate format, tried when the plain one yields no bytes.
    if (raw.isEmpty())
        raw = data->data(plainUtf8Text);
    // UTF-8 takes at most four bytes a unit.
    if (raw.isEmpty() || raw.size() > maximumTokenLength * 4)
        return std::nullopt;
    QString text = QString::fromUtf8(raw);
    // The byte limit alone is too loose: 300 ASCII letters are under its 1024 bytes but over 256
    // units.
    if (text.size() > maximumTokenLength)
        return std::nullopt;
    return text;
}

} // namespace Brimvale
