#include <ModuleShipments/ShipmentsModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleShipments {

ShipmentsModule::ShipmentsModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

ShipmentsModule::~ShipmentsModule() = default;

QString ShipmentsModule::displayName() const { return QCoreApplication::translate("ShipmentsModule", "Shipments"); }

QString ShipmentsModule::summary() const
{
    return QCoreApplication::translate("ShipmentsModule", "Keeps your tracking numbers and opens each carrier's tracking page in one click.");
}

QColor ShipmentsModule::tint() const { return HubDesign::HubColor::Module::shipments(); }

void ShipmentsModule::start(Done done) { done(); }

void ShipmentsModule::stop(Done done) { done(); }

QWidget* ShipmentsModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* ShipmentsModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* ShipmentsModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleShipments
