#include <ModuleDevices/DevicesModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleDevices {

DevicesModule::DevicesModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

DevicesModule::~DevicesModule() = default;

QString DevicesModule::displayName() const { return QCoreApplication::translate("DevicesModule", "Devices"); }

QString DevicesModule::summary() const
{
    return QCoreApplication::translate("DevicesModule", "Bluetooth devices, their batteries and when they connect.");
}

QColor DevicesModule::tint() const { return HubDesign::HubColor::Module::devices(); }

} // namespace ModuleDevices
