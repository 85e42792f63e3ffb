#pragma once

#include <ModuleStatusBoard/Models/StatusChannel.h>
#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QHashFunctions>
#include <QString>

namespace ModuleStatusBoard {

// The channel's display name, " · " and the cleaned source: names a sender to the rate limits,
// the peek throttle, the answers and the log, and labels its rows and peeks.
QString senderKey(StatusChannel channel, const QString& source);

// One status on the board.
struct StatusRow {
    // Which earlier row a status replaces: same channel, same source, and the same key (or,
    // without a key, the same title). A key and a title with the same text differ.
    struct ID {
        struct Name {
            enum class Kind { key, title };
            Kind kind = Kind::title;
            QString text;
            friend bool operator==(const Name&, const Name&) = default;
        };

        StatusChannel channel = StatusChannel::commandLine;
        QString source;
        Name name;

        // Texts are kept in one normal form, so strings users see as equal are one identity.
        static ID of(StatusChannel channel, const StatusUpdate& update);
        friend bool operator==(const ID&, const ID&) = default;
    };

    ID id;
    StatusChannel channel = StatusChannel::commandLine;
    StatusUpdate update;
    // When the row was put on the board, on the board's continuous clock.
    double updatedAt = 0;

    QString senderKey() const { return ModuleStatusBoard::senderKey(channel, update.source); }

    friend bool operator==(const StatusRow&, const StatusRow&) = default;
};

size_t qHash(const StatusRow::ID& id, size_t seed = 0) noexcept;

} // namespace ModuleStatusBoard
