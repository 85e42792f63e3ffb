/*
 * Decodes the bytes as UTF-8, parses them as metrics output and, when the parser accepts them,
 * requires the resulting figures to be finite.
 */
#include "FuzzTargets.h"

#include <ModuleServerMonitor/Parsing/MetricsParser.h>

#include <cmath>

namespace BrimvaleFuzz::ServerMetrics {

// What the metrics command printed on a server over ssh.
int fuzzOne(const uint8_t* data, size_t size)
{
    const QString output = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto metrics = ModuleServerMonitor::MetricsParser::parse(output);
    if (!metrics)
        return 0;
    // The two fractions come from calls, so a NaN or infinity arising in their arithmetic fails
    // here too.
    for (const double value : {metrics->load1, metrics->load5, metrics->load15, metrics->uptime,
                               metrics->cpuLoadFraction(), metrics->memoryUsedFraction()})
        require(std::isfinite(value), "a parsed metric is not finite");
    return 0;
}

} // namespace BrimvaleFuzz::ServerMetrics
