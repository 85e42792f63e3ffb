#pragma once

#include <QString>

#include <optional>

namespace NotchKit {

// Where activities go that become system notifications. Delivery runs in the background and
// never reports back: a missing permission or a failed delivery is the notifier's own affair.
class SystemNotifying {
public:
    virtual ~SystemNotifying() = default;
    // A repeated identifier replaces the notification delivered earlier under it.
    virtual void deliver(const QString& title, const std::optional<QString>& message, const QString& identifier) = 0;
};

} // namespace NotchKit
