#include <ModulePortManager/PortManagerModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePortManager {

PortManagerModule::PortManagerModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

PortManagerModule::~PortManagerModule() = default;

QString PortManagerModule::displayName() const { return QCoreApplication::translate("PortManagerModule", "Port Manager"); }

QString PortManagerModule::summary() const
{
    return QCoreApplication::translate("PortManagerModule", "Shows listening ports and stops their processes in one click.");
}

QColor PortManagerModule::tint() const { return HubDesign::HubColor::Module::portManager(); }

} // namespace ModulePortManager
