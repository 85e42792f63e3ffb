#include <ModulePortManager/PortManagerModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePortManager {

PortManagerModule::PortManagerModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

PortManagerModule::~PortManagerModule() = default;

QString PortManagerModule::displayName() const { return QCoreApplication::translate("PortManagerModule", "Port Manager"); }

QString PortManagerModule::summary() const
{
    return QCoreApplication::translate("PortManagerModule", "Shows listening ports and stops their processes in one click.");
}

QColor PortManagerModule::tint() const { return HubDesign::HubColor::Module::portManager(); }

void PortManagerModule::start(Done done) { done(); }

void PortManagerModule::stop(Done done) { done(); }

QWidget* PortManagerModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* PortManagerModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* PortManagerModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModulePortManager
