#include <App/Intents/CommandSupport.h>

#include <QCoreApplication>

namespace Brimvale {

HubCore::CommandOutcome CommandSupport::notAvailable()
{
    return {QCoreApplication::translate("CommandSupport", "This action is not available."),
            QStringLiteral("Brimvale"), QCoreApplication::translate("CommandSupport", "Not available"),
            HubCore::HubStatus::warning};
}

HubCore::CommandOutcome CommandSupport::turnedOff(const QString& moduleName)
{
    return {QCoreApplication::translate("CommandSupport", "%1 is turned off. Turn it on in Brimvale settings.")
                .arg(moduleName),
            moduleName, QCoreApplication::translate("CommandSupport", "Turned off"), HubCore::HubStatus::warning};
}

} // namespace Brimvale
