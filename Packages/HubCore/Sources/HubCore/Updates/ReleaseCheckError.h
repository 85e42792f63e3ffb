#pragma once

#include <QtGlobal>

namespace HubCore {

// Why a release check gave no answer; the update check turns it into words.
enum class ReleaseCheckError {
    // No address, no connection, a failed transfer, not HTTP, or a status other than 200.
    unreachable,
    // Too large, or not a release list.
    unreadable,
};

constexpr size_t qHash(ReleaseCheckError error, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(error), seed);
}

} // namespace HubCore
