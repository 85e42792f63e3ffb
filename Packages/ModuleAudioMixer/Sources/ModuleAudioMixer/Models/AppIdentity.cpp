/*
 * Chooses an app's id, shown name and desktop id from the first usable source, in a fixed order.
 * The "client." and "process." prefixes keep ids from those sources apart from plain desktop ids.
 * `legacyID` repeats the same choice with the client name taken out.
 */
#include <ModuleAudioMixer/Models/AppIdentity.h>

#include <QStringList>

namespace ModuleAudioMixer::AppIdentity {

namespace {

std::optional<QString> named(const std::optional<QString>& text)
{
    // Blank text counts as missing, but other text is returned untrimmed, so " Echo" keeps its
    // space in the id.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString readableName(const QString& id)
{
    // Empty parts are skipped, so "com.example.Player." still gives "Player", while "..." comes
    // back whole.
    const QStringList parts = id.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? id : parts.last();
}

QString clientKey(const QString& clientName) { return QStringLiteral("client.") + clientName; }

std::optional<Identity> identify(const Sources& sources)
{
    const std::optional<QString> applicationID = named(sources.applicationID);
    // Worked out before the choice, so an app identified by its client name still carries its
    // desktop entry.
    std::optional<QString> desktopID = sources.desktopApp ? std::optional(sources.desktopApp->id) : applicationID;
    if (const auto client = named(sources.clientName))
        return Identity{clientKey(*client), *client, std::move(desktopID)};
    if (sources.desktopApp)
        return Identity{sources.desktopApp->id, sources.desktopApp->name, std::move(desktopID)};
    if (applicationID)
        return Identity{*applicationID, readableName(*applicationID), std::move(desktopID)};
    if (const auto binary = named(sources.binary))
        return Identity{QStringLiteral("process.") + *binary, *binary, std::nullopt};
    return std::nullopt;
}

std::optional<QString> legacyID(const Sources& sources)
{
    Sources unnamed = sources;
    unnamed.clientName.reset();
    const auto identity = identify(unnamed);
    return identity ? std::optional(identity->id) : std::nullopt;
}

} // namespace ModuleAudioMixer::AppIdentity
