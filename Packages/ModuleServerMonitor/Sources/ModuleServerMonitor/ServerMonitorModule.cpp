#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleServerMonitor {

ServerMonitorModule::ServerMonitorModule(const NotchKit::AppServices& /*services*/, QObject* parent) : PlaceholderModule(parent) {}

ServerMonitorModule::~ServerMonitorModule() = default;

QString ServerMonitorModule::displayName() const { return QCoreApplication::translate("ServerMonitorModule", "Server Monitor"); }

QString ServerMonitorModule::summary() const
{
    return QCoreApplication::translate("ServerMonitorModule", "Watches your servers' CPU, memory, disk, SSL and domain expiry.");
}

QColor ServerMonitorModule::tint() const { return HubDesign::HubColor::Module::serverMonitor(); }

} // namespace ModuleServerMonitor
