#pragma once

#include <ModuleStatusBoard/Models/StatusState.h>

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

namespace ModuleStatusBoard {

// One status as a script, tool or Shortcuts action reports it. Texts are kept as sent;
// cleaning them is the sanitizer's job.
struct StatusUpdate {
    using State = StatusState;

    QString source;
    QString title;
    std::optional<QString> detail;
    State state = State::info;
    // Identity within the source; without one the title serves.
    std::optional<QString> key;

    // The wire entries of this status, without "action".
    QVariantMap userInfo() const;
    // Reads a status from wire entries; none when the entries break the wire form's limits.
    static std::optional<StatusUpdate> fromUserInfo(const QVariantMap& userInfo);

    // Texts compare by canonical equivalence, as users see them.
    friend bool operator==(const StatusUpdate& lhs, const StatusUpdate& rhs);
};

inline constexpr std::array<StatusUpdate::State, 5> allStatusStates{
    StatusUpdate::State::running, StatusUpdate::State::waiting, StatusUpdate::State::done, StatusUpdate::State::failed,
    StatusUpdate::State::info};

// The name on the wire and on the command line: "running", "waiting", …
using HubCore::toString;
QString displayName(StatusUpdate::State state);

} // namespace ModuleStatusBoard
