#include <App/AppDelegate.h>

#include <App/ModuleList.h>
#include <App/StatusBoard/StatusBoardBridge.h>
#include <App/StatusBoard/StatusBusAddress.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/DBusSystemNotifier.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Platform/UserDefaults.h>
#include <HubCore/Presence/UserPresence.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Brimvale {

namespace {

// The write end of the quit-signal pipe; a signal handler may do no more than write to it.
int quitSignalDescriptor = -1;

void forwardQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitSignalDescriptor, &byte, 1);
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), m_registry(sharedModuleRegistry()), m_bus(QDBusConnection::sessionBus())
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launch()
{
    NotchKit::ActivityCenter::shared().setSystemNotifier(std::make_shared<NotchKit::DBusSystemNotifier>(m_bus));
    watchQuitSignals();
    connect(&HubCore::UserPresence::shared(), &HubCore::UserPresence::didWake, &HubCore::QtScheduler::shared(),
            &HubCore::QtScheduler::recheck);
    auto island = NotchKit::NotchWindowController::Environment::live();
    island.appDefaults = &HubCore::UserDefaults::standard();
    m_windowController = std::make_unique<NotchKit::NotchWindowController>(
        m_registry, NotchKit::ActivityCenter::shared(), NotchKit::NotchSettings::shared(), std::move(island));
    m_windowController->start();
    m_registry.startEnabledModules();

    m_bridge = std::make_unique<StatusBoardBridge>(m_registry, m_bus);
    if (m_bridge->start())
        claimBusName();
    else
        qCWarning(HubCore::HubLog::logger(QStringLiteral("statusBoard")))
            << "Not listening for statuses: the session bus is not reachable";
}

void AppDelegate::claimBusName()
{
    const auto& log = HubCore::HubLog::logger(QStringLiteral("statusBoard"));
    QDBusConnectionInterface* bus = m_bus.interface();
    // Another copy that already owns the name keeps it; this one then hears statuses without
    // being the one the command line finds.
    const auto reply = bus ? bus->registerService(QString(StatusBusAddress::serviceName),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement)
                           : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        qCInfo(log).noquote() << QStringLiteral("Listening for statuses as %1").arg(StatusBusAddress::serviceName);
    else
        qCWarning(log).noquote() << QStringLiteral("Could not claim %1: another copy of Brimvale may be running")
                                        .arg(StatusBusAddress::serviceName);
}

void AppDelegate::requestQuit()
{
    if (m_isQuitting)
        return;
    m_isQuitting = true;
    if (m_registry.enabledModules().empty()) {
        QCoreApplication::quit();
        return;
    }
    m_registry.stopAllModules([this] { finishTermination(); });
    // Only if the stops have not finished already.
    if (!m_didReplyToTermination)
        m_terminationTimer = HubCore::QtScheduler::shared().after(terminationTimeout, [this] { finishTermination(); });
}

void AppDelegate::finishTermination()
{
    if (m_didReplyToTermination)
        return;
    m_didReplyToTermination = true;
    m_terminationTimer.reset();
    QCoreApplication::quit();
}

void AppDelegate::watchQuitSignals()
{
    int descriptors[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, descriptors) != 0)
        return;
    quitSignalDescriptor = descriptors[0];
    m_quitSignals = new QSocketNotifier(descriptors[1], QSocketNotifier::Read, this);
    connect(m_quitSignals, &QSocketNotifier::activated, this, [this, descriptor = descriptors[1]] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(descriptor, &byte, 1);
        requestQuit();
    });
    struct sigaction action = {};
    action.sa_handler = forwardQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace Brimvale
