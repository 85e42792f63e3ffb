/*
 * Turns the strip choice into its stored string and back. The two directions must stay in step:
 * what storage() writes, fromStorage() has to recognise, except that a currency with an empty code
 * comes back as nothing.
 */
#include <ModuleTurkey/Models/IslandRowItem.h>

namespace ModuleTurkey {

namespace {
const QString currencyPrefix = QStringLiteral("currency:");
}

IslandRowItem IslandRowItem::fromStorage(const std::optional<QString>& storage)
{
    if (!storage)
        return nothing();
    if (*storage == QStringLiteral("nextPrayer"))
        return nextPrayer();
    // A bare "currency:" carries no code and falls through to nothing; "currency:USD" gives the
    // code "USD".
    if (storage->startsWith(currencyPrefix) && storage->size() > currencyPrefix.size())
        return currency(storage->mid(currencyPrefix.size()));
    return nothing();
}

bool IslandRowItem::isReadable(const QString& storage)
{
    return storage == QStringLiteral("none") || fromStorage(storage).kind != Kind::nothing;
}

QString IslandRowItem::storage() const
{
    switch (kind) {
    case Kind::nothing: return QStringLiteral("none");
    case Kind::currency: return currencyPrefix + code;
    case Kind::nextPrayer: return QStringLiteral("nextPrayer");
    }
    return QStringLiteral("none");
}

} // namespace ModuleTurkey
