/*
 * Turns a command into a flat dictionary of texts and back. Reading is strict: a refused entry or
 * an unknown action gives no command at all, not a partial one.
 */
#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <ModuleStatusBoard/Models/StatusWire.h>

namespace ModuleStatusBoard {

QVariantMap StatusCommand::userInfo() const
{
    if (const Show* show = asShow()) {
        QVariantMap entries = show->update.userInfo();
        // The status writes its own entries without an action, so it is added here.
        entries.insert(QString(StatusWire::actionKey), QString(StatusWire::showAction));
        return entries;
    }
    const Clear& clearing = std::get<Clear>(value);
    QVariantMap entries{{QString(StatusWire::actionKey), QString(StatusWire::clearAction)}};
    if (clearing.source)
        entries.insert(QString(StatusWire::sourceKey), *clearing.source);
    if (clearing.key)
        entries.insert(QString(StatusWire::keyKey), *clearing.key);
    return entries;
}

std::optional<StatusCommand> StatusCommand::fromUserInfo(const QVariantMap& userInfo)
{
    using StatusWire::lookup;
    const StatusWire::Entry action = lookup(userInfo, StatusWire::actionKey);
    if (action.isRefused())
        return std::nullopt;

    // A dictionary without "action" is a status to show.
    if (!action.value() || *action.value() == StatusWire::showAction) {
        // The entry count isn't tested on this path, because StatusUpdate::fromUserInfo() does it.
        if (auto update = StatusUpdate::fromUserInfo(userInfo))
            return show(std::move(*update));
        return std::nullopt;
    }
    if (*action.value() != StatusWire::clearAction)
        return std::nullopt;

    if (userInfo.size() > StatusWire::maximumEntries)
        return std::nullopt;
    const StatusWire::Entry source = lookup(userInfo, StatusWire::sourceKey);
    const StatusWire::Entry key = lookup(userInfo, StatusWire::keyKey);
    if (source.isRefused() || key.isRefused())
        return std::nullopt;
    // An absent source or key passes on as none, which widens the clear; that is why a refused one
    // has to end the read above, or a too long key would clear more than was asked.
    return clear(source.value(), key.value());
}

} // namespace ModuleStatusBoard
