#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace ModuleStatusBoard {

// What a sender asks of the board: show one status, or clear statuses by source and key.
struct StatusCommand {
    struct Show {
        StatusUpdate update;
        friend bool operator==(const Show&, const Show&) = default;
    };
    // Neither source nor key clears everything; the board decides the matching.
    struct Clear {
        std::optional<QString> source;
        std::optional<QString> key;
        friend bool operator==(const Clear&, const Clear&) = default;
    };

    std::variant<Show, Clear> value;

    static StatusCommand show(StatusUpdate update) { return {Show{std::move(update)}}; }
    static StatusCommand clear(std::optional<QString> source = std::nullopt, std::optional<QString> key = std::nullopt)
    {
        return {Clear{std::move(source), std::move(key)}};
    }

    const Show* asShow() const { return std::get_if<Show>(&value); }
    const Clear* asClear() const { return std::get_if<Clear>(&value); }

    // The wire dictionary, written as the command holds it: nothing cleaned, cut or checked.
    QVariantMap userInfo() const;
    // Reads a command from a dictionary of any values; none when it is no valid command.
    static std::optional<StatusCommand> fromUserInfo(const QVariantMap& userInfo);

    friend bool operator==(const StatusCommand&, const StatusCommand&) = default;
};

} // namespace ModuleStatusBoard
