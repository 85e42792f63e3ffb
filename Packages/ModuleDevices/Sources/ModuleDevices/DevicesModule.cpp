#include <ModuleDevices/DevicesModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleDevices {

DevicesModule::DevicesModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

DevicesModule::~DevicesModule() = default;

QString DevicesModule::displayName() const { return QCoreApplication::translate("DevicesModule", "Devices"); }

QString DevicesModule::summary() const
{
    return QCoreApplication::translate("DevicesModule", "Bluetooth devices, their batteries and when they connect.");
}

QColor DevicesModule::tint() const { return HubDesign::HubColor::Module::devices(); }

void DevicesModule::start(Done done) { done(); }

void DevicesModule::stop(Done done) { done(); }

QWidget* DevicesModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* DevicesModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* DevicesModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleDevices
