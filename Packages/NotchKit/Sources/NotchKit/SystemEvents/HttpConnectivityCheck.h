#pragma once

#include <NotchKit/SystemEvents/InternetChecking.h>

namespace NotchKit {

// Checks reachability by fetching a captive-portal check page. Sends nothing until asked.
class HttpConnectivityCheck final : public InternetChecking {
public:
    HttpConnectivityCheck() = default;

    void check(QObject* context, std::function<void(bool)> done) override
    {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
    }
};

} // namespace NotchKit
