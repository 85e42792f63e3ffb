#pragma once

#include <ModulePortManager/Models/ListeningPort.h>

#include <QHash>

#include <cstdint>
#include <vector>

namespace ModulePortManager {

// Which ports of a scan count as newly listening: none on the first (baseline) scan; later a
// port number not seen within the last 30 s.
struct NewPortDetector {
    static constexpr double forgetAfter = 30;

    bool hasBaseline = false;
    // Port number to the `now` it was last seen at.
    QHash<std::int64_t, double> lastSeen;

    // Each new port number once, the first port of the scan with it.
    std::vector<ListeningPort> update(const std::vector<ListeningPort>& ports, double now);
};

} // namespace ModulePortManager
