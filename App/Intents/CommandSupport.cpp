/*
 * Both refusals are forwarded to NotchKit's command runner, so callers get the runner's own
 * outcomes for a missing or turned-off module.
 */
#include <App/Intents/CommandSupport.h>

#include <NotchKit/Automation/CommandRunner.h>

namespace Brimvale {

HubCore::CommandOutcome CommandSupport::notAvailable() { return NotchKit::CommandRunner::notAvailable(); }

HubCore::CommandOutcome CommandSupport::turnedOff(const QString& moduleName)
{
    return NotchKit::CommandRunner::turnedOff(moduleName);
}

} // namespace Brimvale
