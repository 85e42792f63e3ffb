#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <ModuleServerMonitor/Checks/LinuxLocalNetworkProbe.h>
#include <ModuleServerMonitor/Checks/LiveServerChecker.h>
#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>
#include <ModuleServerMonitor/Views/ServerCompactView.h>
#include <ModuleServerMonitor/Views/ServerExpandedView.h>
#include <ModuleServerMonitor/Views/ServerSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleServerMonitor {

namespace {

// The system's ssh, with logins kept in this user's private folder.
SSHClient::Options keptLogins()
{
    SSHClient::Options options;
    options.controlFolder = SSHClient::privateControlFolder();
    return options;
}

} // namespace

// What the application's module owns; destroyed in reverse, the monitor first.
struct ServerMonitorModule::LiveParts {
    explicit LiveParts(const NotchKit::AppServices& services)
        : store(*services.defaults),
          ssh(*services.processRunner, probe, keptLogins()),
          checker(*services.scheduler, *services.http, LiveServerChecker::overSSH(ssh), {}, LiveServerChecker::connectionsOf(ssh)),
          monitor(store, QString(moduleID), checker, *services.activityCenter, *services.scheduler, services.sleepWake)
    {
        // Kept logins outlast the pause between two checks.
        ssh.setCheckInterval(store.checkInterval());
        QObject::connect(&store, &ServerStore::checkIntervalChanged, &store,
                         [this] { ssh.setCheckInterval(store.checkInterval()); });
    }

    ServerStore store;
    LinuxLocalNetworkProbe probe;
    SSHClient ssh;
    LiveServerChecker checker;
    ServerMonitor monitor;
};

ServerMonitorModule::ServerMonitorModule(const NotchKit::AppServices& services, QObject* parent)
    : ServerMonitorModule(std::make_unique<LiveParts>(services), *services.activityCenter, parent)
{
}

ServerMonitorModule::ServerMonitorModule(std::unique_ptr<LiveParts> parts, NotchKit::ActivityPosting& replies,
                                         QObject* parent)
    : PlaceholderModule(parent), m_parts(std::move(parts)), m_monitor(m_parts->monitor), m_replies(replies),
      m_connectionTester(&m_parts->checker)
{
    followCompactIndicator();
}

ServerMonitorModule::ServerMonitorModule(ServerMonitor& monitor, NotchKit::ActivityPosting& replies, QObject* parent,
                                         ServerChecking* connectionTester)
    : PlaceholderModule(parent), m_monitor(monitor), m_replies(replies), m_connectionTester(connectionTester)
{
    followCompactIndicator();
}

void ServerMonitorModule::followCompactIndicator()
{
    m_showsCompactIndicator = showsCompactIndicator();
    const auto check = [this] {
        const bool shows = showsCompactIndicator();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    };
    connect(&m_monitor, &ServerMonitor::snapshotsChanged, this, check);
    connect(&m_monitor.store(), &ServerStore::serversChanged, this, check);
}

bool ServerMonitorModule::showsCompactIndicator() const { return !ServerCompactView::statuses(m_monitor).isEmpty(); }

QWidget* ServerMonitorModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new ServerCompactView(m_monitor, parent);
}

QWidget* ServerMonitorModule::expandedView(QWidget* parent) { return new ServerExpandedView(m_monitor, parent); }

QWidget* ServerMonitorModule::settingsView(QWidget* parent)
{
    ServerChecking& tester = m_connectionTester ? *m_connectionTester : m_monitor.checker();
    // No desktop offers a page for a local-network permission, so the button has nowhere to go.
    return new ServerSettingsView(m_monitor, tester, {}, parent);
}

ServerMonitorModule::~ServerMonitorModule()
{
    // Waiting reports end unanswered before the monitor they read goes.
    m_waits.clear();
}

QString ServerMonitorModule::displayName() const { return QCoreApplication::translate("ServerMonitorModule", "Server Monitor"); }

QString ServerMonitorModule::summary() const
{
    return QCoreApplication::translate("ServerMonitorModule", "Watches your servers' CPU, memory, disk, SSL and domain expiry.");
}

QColor ServerMonitorModule::tint() const { return HubDesign::HubColor::Module::serverMonitor(); }

void ServerMonitorModule::start(Done done)
{
    m_monitor.start();
    done();
}

void ServerMonitorModule::stop(Done done)
{
    // Done once the kept ssh logins have ended, so none outlives a quit.
    m_monitor.stop(std::move(done));
}

} // namespace ModuleServerMonitor
