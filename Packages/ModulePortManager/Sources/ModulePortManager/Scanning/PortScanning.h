#pragma once

#include <ModulePortManager/Models/PortScanError.h>

#include <HubCore/Process/ProcessRunner.h>

#include <functional>

class QObject;

namespace ModulePortManager {

// Which TCP ports of this computer are listening, and who listens.
class PortScanning {
public:
    using Handler = std::function<void(PortScanResult)>;

    virtual ~PortScanning() = default;
    // `done` runs once, on a later turn of `context`'s thread, not at all once `context` is gone.
    // Dropping or cancelling the returned run ends the scan; it then answers `cancelled`.
    [[nodiscard]] virtual HubCore::ProcessRun scan(QObject* context, Handler done) = 0;
};

} // namespace ModulePortManager
