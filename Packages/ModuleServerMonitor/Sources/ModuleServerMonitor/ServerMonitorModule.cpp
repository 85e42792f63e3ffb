#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <HubDesign/Components/ModulePlaceholderView.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleServerMonitor {

ServerMonitorModule::ServerMonitorModule(const NotchKit::AppServices& /*services*/, QObject* parent) : HubModule(parent) {}

ServerMonitorModule::~ServerMonitorModule() = default;

QString ServerMonitorModule::displayName() const { return QCoreApplication::translate("ServerMonitorModule", "Server Monitor"); }

QString ServerMonitorModule::summary() const
{
    return QCoreApplication::translate("ServerMonitorModule", "Watches your servers' CPU, memory, disk, SSL and domain expiry.");
}

QColor ServerMonitorModule::tint() const { return HubDesign::HubColor::Module::serverMonitor(); }

void ServerMonitorModule::start(Done done) { done(); }

void ServerMonitorModule::stop(Done done) { done(); }

QWidget* ServerMonitorModule::compactView(QWidget* /*parent*/) { return nullptr; }

QWidget* ServerMonitorModule::expandedView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

QWidget* ServerMonitorModule::settingsView(QWidget* parent) { return new HubDesign::ModulePlaceholderView(systemImage(), parent); }

} // namespace ModuleServerMonitor
