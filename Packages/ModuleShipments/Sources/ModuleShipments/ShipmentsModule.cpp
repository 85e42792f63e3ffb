#include <ModuleShipments/ShipmentsModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleShipments {

ShipmentsModule::ShipmentsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

ShipmentsModule::~ShipmentsModule() = default;

QString ShipmentsModule::displayName() const { return QCoreApplication::translate("ShipmentsModule", "Shipments"); }

QString ShipmentsModule::summary() const
{
    return QCoreApplication::translate("ShipmentsModule", "Keeps your tracking numbers and opens each carrier's tracking page in one click.");
}

QColor ShipmentsModule::tint() const { return HubDesign::HubColor::Module::shipments(); }

} // namespace ModuleShipments
