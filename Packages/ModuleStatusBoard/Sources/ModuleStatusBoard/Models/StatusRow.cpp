/*
 * Builds the text that names a sender and the identity that decides which row a status replaces.
 */
#include <ModuleStatusBoard/Models/StatusRow.h>

namespace ModuleStatusBoard {

QString senderKey(StatusChannel channel, const QString& source)
{
    return displayName(channel) + QStringLiteral(" \u00B7 ") + source;
}

StatusRow::ID StatusRow::ID::of(StatusChannel channel, const StatusUpdate& update)
{
    const auto normal = [](const QString& text) { return text.normalized(QString::NormalizationForm_C); };
    // Without a key, a new title is a new identity: "Step 1" and "Step 2" make two rows, but share
    // one if both carry the same key.
    Name name = update.key ? Name{Name::Kind::key, normal(*update.key)} : Name{Name::Kind::title, normal(update.title)};
    return {channel, normal(update.source), std::move(name)};
}

size_t qHash(const StatusRow::ID& id, size_t seed) noexcept
{
    return qHashMulti(seed, toString(id.channel), id.source, static_cast<int>(id.name.kind), id.name.text);
}

} // namespace ModuleStatusBoard
