/*
 * Builds the application's services, launches it over them and brings it to an orderly end. The
 * constructor fills one services structure, makes the modules from it and hands them to a
 * registry, but does not start them. launch() puts the bus objects up, claims the bus name when
 * there is a bus, and then shows the island and starts the modules; a copy that loses the name
 * leaves through exitWith() instead. Quits from the tray and from signals meet in requestQuit(),
 * where the modules' stop or a timeout, whichever comes first, ends the event loop. m_isQuitting
 * and m_didReplyToTermination tell these paths how far a quit has come.
 */
#include <App/AppDelegate.h>

#include <App/Intents/AppActions.h>
#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/AutomationService.h>
#include <App/ReopenService.h>
#include <App/RunningCopy.h>
#include <App/MenuBar/MenuBarContent.h>
#include <App/MenuBar/MenuBarExtra.h>
#include <App/ModuleList.h>
#include <ModuleCalendar/Views/CalendarFolderChooser.h>
#include <App/Onboarding/OnboardingWindowController.h>
#include <App/Settings/SettingsRouter.h>
#include <App/Settings/SettingsWindow.h>
#include <App/StatusBoard/StatusBoardBridge.h>
#include <App/StatusBoard/StatusBusAddress.h>
#include <App/Updates/UpdateChecker.h>
#include <NotchKit/Automation/CommandRunner.h>
#include <NotchKit/Module/FeatureModule.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/DBusSystemNotifier.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchPanel.h>
#include <NotchKit/Window/NotchWindowController.h>
#include <NotchKit/Window/X11CompositorWatch.h>
#include <NotchKit/Window/XInputPointerEventSource.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubCore/Platform/JsonFileDefaults.h>
#include <HubCore/Platform/Pulse/SoundServerConnection.h>
#include <HubCore/Presence/UserPresence.h>
#include <HubCore/Process/ProcessRunner.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QSocketNotifier>
#include <QThreadPool>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Brimvale {

namespace {

// The write end of the quit-signal pipe; a signal handler may do no more than write to it.
int quitSignalDescriptor = -1;

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so it
// sends one byte and leaves the quit itself to the event loop. The descriptor is a global because
// the handler is given nothing but the signal number.
void forwardQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitSignalDescriptor, &byte, 1);
}

} // namespace

namespace {

// A delegating constructor can only pass an expression on, so this builds the Environment for the
// one that takes just a bus. The other fields keep their defaults: no module factory, no
// scheduler, no exit or welcome override.
AppDelegate::Environment onBus(QDBusConnection bus)
{
    AppDelegate::Environment environment;
    environment.bus = std::move(bus);
    return environment;
}

} // namespace

AppDelegate::AppDelegate(QDBusConnection bus, QObject* parent) : AppDelegate(onBus(std::move(bus)), parent) {}

// Members are initialised in the order the header declares them, not the order of this list. The
// list reads m_environment because the parameter has been moved from by then. m_sleepWake gets its
// null first, and making m_presence then passes its address on to be filled in; declared the other
// way round, the null would overwrite the source.
AppDelegate::AppDelegate(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_bus(m_environment.bus)
    , m_defaults(std::make_unique<HubCore::JsonFileDefaults>(HubCore::JsonFileDefaults::standardPath()))
    , m_islandSettings(std::make_unique<NotchKit::NotchSettings>(m_defaults.get()))
    , m_ownScheduler(m_environment.scheduler ? nullptr : std::make_unique<HubCore::QtScheduler>(m_clock))
    , m_scheduler(m_environment.scheduler ? m_environment.scheduler : m_ownScheduler.get())
    , m_presence(std::make_unique<HubCore::UserPresence>(
          HubCore::UserPresence::liveSources(QDBusConnection::systemBus(), m_bus, &m_sleepWake)))
    , m_activityCenter(std::make_unique<NotchKit::ActivityCenter>(*m_scheduler, HubDesign::HubTiming::peekMergeWindow))
    , m_permissions(HubCore::PermissionCenter::Environment::live())
    , m_processRunner(std::make_unique<HubCore::ProcessRunner>())
    , m_soundServer(std::make_unique<HubCore::SoundServerConnection>())
    , m_http(std::make_unique<HubCore::HttpSession>(*m_scheduler))
    , m_x11(std::make_unique<HubCore::X11EventConnection>())
    , m_pointer(std::make_unique<NotchKit::XInputPointerEventSource>(*m_x11))
    , m_compositorWatch(std::make_unique<NotchKit::X11CompositorWatch>(*m_x11))
    , m_decoders(std::make_unique<QThreadPool>())
    , m_islandOpener(std::make_unique<NotchKit::IslandOpener>())
    , m_automation(std::make_unique<AutomationCatalogue>())
{
    // At most two jobs run at once; further ones wait in the pool's queue, which is what the
    // destructor clears.
    m_decoders->setMaxThreadCount(2);
    ModuleCalendar::CalendarFolderChooser::install(m_permissions, *m_defaults);
    m_services.defaults = m_defaults.get();
    m_services.islandSettings = m_islandSettings.get();
    m_services.clock = &m_scheduler->clock();
    m_services.scheduler = m_scheduler;
    m_services.presence = m_presence.get();
    // This copies the pointer, so it has to come after m_presence was made and m_sleepWake was
    // set.
    m_services.sleepWake = m_sleepWake;
    m_services.activityCenter = m_activityCenter.get();
    m_services.permissions = &m_permissions;
    m_services.processRunner = m_processRunner.get();
    m_services.soundServer = m_soundServer.get();
    m_services.http = m_http.get();
    m_services.x11 = m_x11.get();
    m_services.pointer = m_pointer.get();
    m_services.compositorWatch = m_compositorWatch.get();
    m_services.automation = m_automation.get();
    m_services.decoders = m_decoders.get();
    m_services.islandOpener = m_islandOpener.get();
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    // The registry cannot exist before the modules do, so a module must not count on
    // m_services.registry while it is being constructed. With a factory from the environment,
    // m_statusBoard stays null and m_featureModules empty, and the loops over the latter in
    // launch() and exitWith() do nothing.
    if (m_environment.makeModules) {
        modules = m_environment.makeModules(m_services);
    } else {
        ApplicationModules made = makeApplicationModules(m_services);
        m_statusBoard = made.statusBoard;
        for (std::unique_ptr<NotchKit::FeatureModule>& module : made.modules) {
            // The raw pointer is taken before the move, which leaves the unique_ptr null. It stays
            // good for as long as m_registry lives.
            m_featureModules.push_back(module.get());
            modules.push_back(std::move(module));
        }
    }
    m_registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), *m_defaults);
    m_services.registry = m_registry.get();
    m_commandRunner = std::make_unique<NotchKit::CommandRunner>(*m_registry, m_activityCenter.get());
    m_settingsRouter = std::make_unique<SettingsRouter>();
    m_onboarding = std::make_unique<OnboardingWindowController>(m_services);
    m_updateChecker = UpdateChecker::live(m_services);
}

AppDelegate::~AppDelegate()
{
    // Decodes still waiting are dropped; the pool waits for the running ones as it goes.
    m_decoders->clear();
}

void AppDelegate::launch()
{
    // Comes first so that a signal during the rest of launch is kept: its byte waits in the socket
    // until the event loop runs, and the quit then takes the ordinary path.
    watchQuitSignals();
    // The name first, before anything shows or starts: of two copies started at once, the one
    // that loses it leaves having started nothing. Whoever finds the name finds the actions,
    // Reopen and the status receiver already there; their calls wait for the event loop.
    m_bridge = std::make_unique<StatusBoardBridge>(*m_registry, m_statusBoard, m_bus);
    // The application's own actions first; each module's after them.
    addAppActions(*m_automation, m_services, *m_bridge);
    for (NotchKit::FeatureModule* module : m_featureModules)
        module->addAutomation(*m_automation, *m_commandRunner);
    m_automationService = std::make_unique<AutomationService>(*m_automation, *m_scheduler, m_bus);
    m_automationService->watchSaves(*m_defaults);
    if (!m_automationService->start())
        qCWarning(HubCore::HubLog::logger(QStringLiteral("automation")))
            << "Not offering automation actions: the session bus is not reachable";
    m_reopenService = std::make_unique<ReopenService>(m_bus, [this] { reopen(); });
    m_reopenService->start();
    // Without a bus there is no name to claim, so launch goes on alone. When the claim is lost,
    // claimBusName() has already recorded the exit, and returning here leaves the island and the
    // tray unmade and the modules unstarted.
    if (m_bridge->start()) {
        if (!claimBusName())
            return;
    } else {
        qCWarning(HubCore::HubLog::logger(QStringLiteral("statusBoard")))
            << "Not listening for statuses: the session bus is not reachable";
    }

    m_activityCenter->setSystemNotifier(std::make_shared<NotchKit::DBusSystemNotifier>(m_bus));
    // Only the delegate's own scheduler is rechecked after a wake; one given through the
    // environment is left to whoever supplied it.
    if (m_ownScheduler)
        connect(m_presence.get(), &HubCore::UserPresence::didWake, m_ownScheduler.get(),
                &HubCore::QtScheduler::recheck);
    m_windowController = std::make_unique<NotchKit::NotchWindowController>(
        *m_registry, *m_activityCenter, *m_islandSettings,
        NotchKit::NotchWindowController::Environment::live(m_services));
    connect(m_windowController.get(), &NotchKit::NotchWindowController::settingsRequested, this,
            [this](const std::optional<QString>& moduleID) { openSettings(moduleID); });
    m_windowController->start();
    // The opener went into the services before an island existed. It gets the island here, ahead
    // of the modules' start, so they can use it from the beginning.
    m_islandOpener->setIsland(m_windowController.get());
    m_registry->startEnabledModules();

    // Schedules the first check only when the user turned the check on and the build names a repository.
    m_updateChecker->start();
    // A missing value counts as not completed, so the welcome window comes back at each launch
    // until the key is stored as true.
    if (!m_defaults->boolValue(onboardingCompletedKey).value_or(false)) {
        if (m_environment.showWelcome)
            m_environment.showWelcome(*m_registry);
        else
            m_onboarding->show(*m_registry);
    }

    // The tray shows the same switches as the settings; it follows "app.showsMenuBarIcon" itself.
    const MenuBarContent content(*m_registry, m_permissions,
                                 {.showSettings = [this] { showSettingsWindow(); }, .quit = [this] { requestQuit(); }},
                                 *m_settingsRouter);
    m_menuBarExtra = std::make_unique<MenuBarExtra>(content, *m_defaults, MenuBarExtra::Environment::live(m_bus));
}

bool AppDelegate::claimBusName()
{
    const auto& log = HubCore::HubLog::logger(QStringLiteral("statusBoard"));
    QDBusConnectionInterface* bus = m_bus.interface();
    // Without queueing, the bus answers at once that the name is taken instead of putting this
    // copy in line to receive it later. Refusing replacement keeps a later copy from taking the
    // name over.
    const auto reply = bus ? bus->registerService(QString::fromLatin1(StatusBusAddress::serviceName),
                                                  QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement)
                           : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    // Both tests are needed: a valid reply only means that the bus answered, and the answer may be
    // that the name was not registered. The default reply used when there is no interface fails
    // the second test.
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        qCInfo(log).noquote()
            << QStringLiteral("Listening for statuses as %1").arg(QLatin1StringView(StatusBusAddress::serviceName));
        return true;
    }
    // Another copy started at the same moment and claimed the name first: it keeps the session,
    // this one brings it forward and leaves, so no status is ever heard twice. Nothing has
    // started here, so there is nothing to stop.
    qCWarning(log).noquote() << QStringLiteral(
                                    "Could not claim %1: another copy of Brimvale is running; handing over to it")
                                    .arg(QLatin1StringView(StatusBusAddress::serviceName));
    const RunningCopy::Answer answer = RunningCopy::askToReopen(m_bus);
    // Both flags are set as if a quit had run its course, so a later requestQuit() or
    // finishTermination() returns at once and cannot replace the status chosen below.
    m_isQuitting = true;
    m_didReplyToTermination = true;
    exitWith(answer == RunningCopy::Answer::failed ? 1 : 0);
    return false;
}

// Asks the registry to stop the modules and leaves through finishTermination(). If they stop after
// 0.5 s, the callback ends the loop and drops the timer; if one hangs, the timer ends it at 2.0 s,
// and a late callback finds m_didReplyToTermination set.
void AppDelegate::requestQuit()
{
    if (m_isQuitting)
        return;
    m_isQuitting = true;
    // With no module enabled there is no stop to wait for, so neither the callback nor the timer
    // is needed.
    if (m_registry->enabledModules().empty()) {
        exitWith(m_exitCode);
        return;
    }
    m_registry->stopAllModules([this] { finishTermination(); });
    // Only if the stops have not finished already.
    if (!m_didReplyToTermination)
        m_terminationTimer = m_scheduler->after(terminationTimeout, [this] { finishTermination(); });
}

// Runs on the event loop, not in the signal handler. When SIGTERM comes twice, the first call
// starts the stop; the second finds m_isQuitting set, skips the wait and exits with the status
// recorded so far, which is 0 unless another was set.
void AppDelegate::quitSignalled()
{
    if (!m_isQuitting) {
        requestQuit();
        return;
    }
    // A quit is already on its way; a further signal ends the process now instead of being lost.
    qCInfo(HubCore::HubLog::logger(QStringLiteral("app"))) << "Asked again to quit: ending now";
    // Set before leaving, so a stop callback that still arrives is turned away by
    // finishTermination().
    m_didReplyToTermination = true;
    m_terminationTimer.reset();
    exitWith(m_exitCode);
}

// Reached from both the stop callback and the timeout; the flag lets the first through and turns
// the other away.
void AppDelegate::finishTermination()
{
    if (m_didReplyToTermination)
        return;
    m_didReplyToTermination = true;
    m_terminationTimer.reset();
    exitWith(m_exitCode);
}

void AppDelegate::exitWith(int code)
{
    m_exitCode = code;
    // Before the event loop runs an exit request would be lost; the entry reads this instead.
    m_requestedExit = code;
    // Modules the constructor built itself are called whether they were started or not, since a
    // copy that lost the bus name comes through here too. finishBeforeExit() must therefore cope
    // with a module that never ran.
    for (NotchKit::FeatureModule* module : m_featureModules)
        module->finishBeforeExit();
    if (m_environment.exit)
        m_environment.exit(code);
    else
        QCoreApplication::exit(code);
}

void AppDelegate::openSettings(const std::optional<QString>& moduleID)
{
    // The page is selected before the window is shown, so a window made for the first time already
    // finds its selection in the router.
    m_settingsRouter->setSelection(moduleID ? SettingsPane::module(*moduleID) : SettingsPane::general());
    showSettingsWindow();
}

void AppDelegate::showSettingsWindow()
{
    if (!m_settingsWindow)
        m_settingsWindow = std::make_unique<SettingsWindow>(m_services, *m_settingsRouter, *m_onboarding,
                                                            *m_updateChecker);
    m_settingsWindow->present();
}

void AppDelegate::reopen()
{
    if (!activateApplication())
        showSettingsWindow();
}

bool AppDelegate::activateApplication()
{
    bool anyVisible = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The island's panels never take focus, and menus, tooltips and the tray's own window
        // are no windows of the user's.
        const Qt::WindowType type = widget->windowType();
        // The tray's window is matched by class name because its type is private to Qt and cannot
        // be named in a cast. ViewReporter::report() lists windows by the same test, so the two
        // should change together.
        if (!widget->isVisible() || qobject_cast<NotchKit::NotchPanel*>(widget)
            || (type != Qt::Window && type != Qt::Dialog) || widget->inherits("QSystemTrayIconSys"))
            continue;
        anyVisible = true;
        widget->raise();
        widget->activateWindow();
    }
    return anyVisible;
}

void AppDelegate::watchQuitSignals()
{
    int descriptors[2];
    // If no pair can be made, the handlers are not installed and both signals keep the effect they
    // had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, descriptors) != 0)
        return;
    quitSignalDescriptor = descriptors[0];
    m_quitSignals = new QSocketNotifier(descriptors[1], QSocketNotifier::Read, this);
    // One byte is read per activation, so signals are counted, not merged: two quick ones leave
    // two bytes, the notifier fires again for the second, and quitSignalled() is called twice.
    // Draining the socket here would lose the second request, the one that ends the process at
    // once.
    connect(m_quitSignals, &QSocketNotifier::activated, this, [this, descriptor = descriptors[1]] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(descriptor, &byte, 1);
        quitSignalled();
    });
    struct sigaction action = {};
    action.sa_handler = forwardQuitSignal;
    sigemptyset(&action.sa_mask);
    // Lets an interrupted call such as read() resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    // The handlers go in last, once the descriptor is set and the notifier exists, so they never
    // write to the initial -1.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace Brimvale
