#pragma once

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace HubCore {

// How well something is doing. Declared from best to worst, so the worst of several statuses is
// their std::max.
enum class HubStatus { ok, warning, critical };

inline constexpr std::array<HubStatus, 3> allHubStatuses{HubStatus::ok, HubStatus::warning, HubStatus::critical};

// Raw names "ok", "warning", "critical".
QString toString(HubStatus status);
// Exact and case-sensitive; any other text gives none.
std::optional<HubStatus> hubStatusFromString(const QString& raw);

constexpr size_t qHash(HubStatus status, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(status), seed);
}

} // namespace HubCore
