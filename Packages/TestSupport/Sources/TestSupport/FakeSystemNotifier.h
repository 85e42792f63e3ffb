#pragma once

#include <NotchKit/State/SystemNotifying.h>

#include <vector>

namespace TestSupport {

// Records every delivery in order. Header-only, so only tests that link NotchKit include it.
class FakeSystemNotifier final : public NotchKit::SystemNotifying {
public:
    struct Delivery {
        QString title;
        std::optional<QString> message;
        QString identifier;
        friend bool operator==(const Delivery&, const Delivery&) = default;
    };

    void deliver(const QString& title, const std::optional<QString>& message, const QString& identifier) override
    {
        deliveries.push_back({title, message, identifier});
    }

    std::vector<Delivery> deliveries;
};

} // namespace TestSupport
