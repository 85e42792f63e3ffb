#pragma once

#include <HubCore/Text/EnumText.h>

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

constexpr size_t qHash(HubStatus status, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(status), seed); }

} // namespace HubCore

template <>
struct HubCore::EnumNames<HubCore::HubStatus> {
    static constexpr std::array<EnumName<HubCore::HubStatus>, 3> table{{
        {HubCore::HubStatus::ok, "ok"},
        {HubCore::HubStatus::warning, "warning"},
        {HubCore::HubStatus::critical, "critical"},
    }};
};
