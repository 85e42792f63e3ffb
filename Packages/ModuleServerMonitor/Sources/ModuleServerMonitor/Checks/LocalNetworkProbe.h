#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace ModuleServerMonitor {

// Tells a system's local-network privacy refusal apart from a host that is really unreachable.
class LocalNetworkProbing {
public:
    virtual ~LocalNetworkProbing() = default;
    // True when the system refuses this application the path to `host`:`port` because local
    // network access is denied; false in every other case. Answers without blocking for long.
    virtual bool isDenied(const QString& host, std::int64_t port) = 0;
};

namespace LocalNetworkProbe {

// Whether ssh's errors name a missing route, the only way a refusal shows in them.
bool mightBeDenied(QStringView standardError);

} // namespace LocalNetworkProbe

} // namespace ModuleServerMonitor
