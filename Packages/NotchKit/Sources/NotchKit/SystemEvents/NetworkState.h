#pragma once

#include <QString>

#include <optional>

namespace NotchKit {

// The network path as the system reports it, or as the system events join it with the
// internet verdict (then `isLinkUp` keeps the path's flag while `isOnline` also needs the
// internet to answer).
struct NetworkState {
    enum class Link { wifi, ethernet, cellular, other };

    bool isOnline = false;
    // None when not online.
    std::optional<Link> link;
    bool isLinkUp = false;

    friend bool operator==(const NetworkState&, const NetworkState&) = default;
};

// The link's display name ("Wi-Fi", "Ethernet", "Cellular", "Network"), translated.
QString name(NetworkState::Link link);

} // namespace NotchKit
