/*
 * Compares each scan with the times its port numbers were last seen, then stamps the scan's ports
 * with `now` and drops the expired ones.
 */
#include <ModulePortManager/Monitoring/NewPortDetector.h>

#include <QSet>

namespace ModulePortManager {

std::vector<ListeningPort> NewPortDetector::update(const std::vector<ListeningPort>& ports, double now)
{
    std::vector<ListeningPort> fresh;
    if (hasBaseline) {
        QSet<std::int64_t> reported;
        for (const ListeningPort& port : ports) {
            const auto seen = lastSeen.constFind(port.port);
            // A port last seen at 100 is not new at 130 but is at 131; this must be judged before
            // the loop below overwrites its time.
            const bool isNew = seen == lastSeen.cend() || now - *seen > forgetAfter;
            if (isNew && !reported.contains(port.port)) {
                reported.insert(port.port);
                fresh.push_back(port);
            }
        }
    }
    for (const ListeningPort& port : ports)
        lastSeen.insert(port.port, now);
    lastSeen.removeIf([now](const auto& seen) { return now - seen.value() > forgetAfter; });
    hasBaseline = true;
    return fresh;
}

} // namespace ModulePortManager
