#pragma once

#include <ModuleServerMonitor/Checks/LocalNetworkProbe.h>

namespace ModuleServerMonitor {

// Linux keeps no per-application local-network permission: a missing route is always a real
// one. So this never denies, and answers at once without opening a connection.
class LinuxLocalNetworkProbe final : public LocalNetworkProbing {
public:
    bool isDenied(const QString& host, std::int64_t port) override;
};

} // namespace ModuleServerMonitor
