/*
 * Assembles the server monitor out of a settings store, a checker, a monitor and its commands, and
 * hands its views to the hub. Environment::live picks the application's services and supplies a
 * factory, which the constructor calls with the finished store. SSHServerChecker, made by that
 * factory, passes checks on to a LiveServerChecker that reads over ssh, and follows the store's
 * interval. The monitor's change signal, together with the store's, drives the compact indicator.
 */
#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <ModuleServerMonitor/Checks/LinuxLocalNetworkProbe.h>
#include <ModuleServerMonitor/Checks/LiveServerChecker.h>
#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Commands/ServerMonitorActions.h>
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

// The live checker with the ssh client and local-network probe it reads metrics through, owned
// together; kept logins outlast the pause between two checks of the store.
class SSHServerChecker final : public ServerChecking {
public:
    // Members are built in declaration order, probe, ssh client, checker, because each later one
    // is handed the one before it. Swapping the declarations would pass on an object that does not
    // exist yet, whatever order this list has.
    SSHServerChecker(ServerStore& store, HubCore::ProcessRunner& runner, HubCore::Scheduler& scheduler,
                     HubCore::HttpSession& http)
        : m_ssh(runner, m_probe, keptLogins())
        , m_checker(scheduler, http, LiveServerChecker::overSSH(m_ssh), {}, LiveServerChecker::connectionsOf(m_ssh))
    {
        // The signal reports changes alone, so the interval already in the store has to be copied
        // here once; the connection below covers later ones.
        m_ssh.setCheckInterval(store.checkInterval());
        m_following = QObject::connect(&store, &ServerStore::checkIntervalChanged, &store,
                                       [this, &store] { m_ssh.setCheckInterval(store.checkInterval()); });
    }
    // The connection's context object is the store, which outlives this checker inside the module,
    // so Qt would not drop it in time. Left connected, an interval change would run the lambda on
    // a destroyed checker.
    ~SSHServerChecker() override { QObject::disconnect(m_following); }

    CheckCall fetchMetrics(const Server& server, MetricsDone done) override
    {
        return m_checker.fetchMetrics(server, std::move(done));
    }
    CheckCall fetchHTTPStatus(const HTTPCheck& check, HTTPStatusDone done) override
    {
        return m_checker.fetchHTTPStatus(check, std::move(done));
    }
    CheckCall fetchCertificateExpiry(const QString& host, CertificateDone done) override
    {
        return m_checker.fetchCertificateExpiry(host, std::move(done));
    }
    CheckCall fetchDomainExpiry(const QString& domain, DomainDone done) override
    {
        return m_checker.fetchDomainExpiry(domain, std::move(done));
    }
    void closeConnection(const Server& server) override { m_checker.closeConnection(server); }
    void closeConnections(std::function<void()> done) override { m_checker.closeConnections(std::move(done)); }

private:
    LinuxLocalNetworkProbe m_probe;
    SSHClient m_ssh;
    LiveServerChecker m_checker;
    QMetaObject::Connection m_following;
};

} // namespace

ServerMonitorModule::Environment ServerMonitorModule::Environment::live(const NotchKit::AppServices& services)
{
    // The factory copies the three service pointers instead of referring to the services struct,
    // so the struct itself may go once this returns.
    return {
        .defaults = services.defaults,
        .scheduler = services.scheduler,
        .activityCenter = services.activityCenter,
        .sleepWake = services.sleepWake,
        .makeChecker =
            [runner = services.processRunner, scheduler = services.scheduler, http = services.http](
                ServerStore& store) { return std::make_unique<SSHServerChecker>(store, *runner, *scheduler, *http); },
    };
}

// defaults, activityCenter and scheduler are dereferenced here and makeChecker is called, so these
// must be set, and the factory must not return null because the monitor takes its result by
// reference. sleepWake is passed on as a pointer and may be null.
ServerMonitorModule::ServerMonitorModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_store(*environment.defaults)
    , m_checker(environment.makeChecker(m_store))
    , m_monitor(m_store, QString(moduleID), *m_checker, *environment.activityCenter, *environment.scheduler,
                environment.sleepWake)
    , m_commands(m_monitor, *environment.activityCenter, QString(moduleID))
{
    addPart(
        [this](Done done) {
            // Starting has no callback to wait for, so done follows at once; the stop part leaves
            // that call to the monitor.
            m_monitor.start();
            done();
        },
        // Done once the kept ssh logins have ended, so none outlives a quit. Stopping also
        // dismisses the module's peeks and forgets every result.
        [this](Done done) { m_monitor.stop(std::move(done)); });
    // Both signals can change whether there is a status to show: new snapshots can bring the first
    // one, and an edited list can drop the last server that had one.
    followCompactIndicator(&m_monitor, &ServerMonitor::snapshotsChanged);
    followCompactIndicator(&m_store, &ServerStore::serversChanged);
}

ServerMonitorModule::~ServerMonitorModule() = default;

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
    // No desktop offers a page for a local-network permission, so the button has nowhere to go.
    return new ServerSettingsView(m_monitor, *m_checker, {}, parent);
}

QString ServerMonitorModule::displayName() const
{
    return QCoreApplication::translate("ServerMonitorModule", "Server Monitor");
}

QString ServerMonitorModule::summary() const
{
    return QCoreApplication::translate("ServerMonitorModule",
                                       "Watches your servers' CPU, memory, disk, SSL and domain expiry.");
}

QColor ServerMonitorModule::tint() const { return HubDesign::HubColor::Module::serverMonitor(); }

void ServerMonitorModule::addAutomation(NotchKit::AutomationCataloguing& catalogue,
                                        const NotchKit::CommandRunner& runner)
{
    addServerMonitorActions(catalogue, runner, *this);
}

} // namespace ModuleServerMonitor
