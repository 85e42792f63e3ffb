/*
 * Connects the screenshot assistant to the hub. Environment::live() gathers what the module needs
 * from the application's services, and the constructor builds the settings, the assistant over
 * them and the commands over the assistant, in that order. The hub then starts and stops the
 * assistant through the part registered here. The pages work on that same assistant, and the
 * automation actions are handed the module itself, so all of them share one state.
 */
#include <ModuleScreenshots/ScreenshotsModule.h>

#include <ModuleScreenshots/Commands/ScreenshotsActions.h>
#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Views/ScreenshotExpandedView.h>
#include <ModuleScreenshots/Views/ScreenshotSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>

namespace ModuleScreenshots {

ScreenshotsModule::Environment ScreenshotsModule::Environment::live(const NotchKit::AppServices& services)
{
    // The services are captured by value, because the opener is called long after the reference
    // passed in here may have ended.
    return {
        .defaults = services.defaults,
        .assistant = ScreenshotAssistant::Environment::live(services),
        .replies = services.activityCenter,
        .reveal =
            [](const QString& path) {
                NotchKit::revealItem(QDBusConnection::sessionBus(), path,
                                     [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
            },
        // Held open while the answer shows, as for every action's answer.
        .openIsland = [services](const QString& tab) { NotchKit::openIslandForAnswer(services, tab); },
    };
}

// `environment.defaults` is dereferenced at once, so it must not be null.
ScreenshotsModule::ScreenshotsModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_settings(std::make_unique<ScreenshotSettings>(*environment.defaults))
    , m_openIsland(std::move(environment.openIsland))
{
    // Built after the settings and before the commands, which take it. The members are declared in
    // the same order, so destruction runs backwards and each goes before what it was built from.
    m_assistant = std::make_unique<ScreenshotAssistant>(*m_settings, QString(moduleID),
                                                        std::move(environment.assistant));
    m_commands = std::make_unique<ScreenshotsCommands>(*m_assistant, QString(moduleID), environment.replies,
                                                       std::move(environment.reveal));
    // Started once the index has opened or failed and watching has begun or failed.
    addPart([this](Done done) { m_assistant->start(std::move(done)); },
            [this](Done done) {
                // Stopping is reported as done as soon as stop() returns, whereas starting passes
                // `done` on for the assistant to call.
                m_assistant->stop();
                done();
            });
}

ScreenshotsModule::~ScreenshotsModule() = default;

QString ScreenshotsModule::displayName() const
{
    return QCoreApplication::translate("ScreenshotsModule", "Screenshots");
}

QString ScreenshotsModule::summary() const
{
    return QCoreApplication::translate("ScreenshotsModule",
                                       "Names your screenshots with on-device OCR and makes them searchable.");
}

QColor ScreenshotsModule::tint() const { return HubDesign::HubColor::Module::screenshots(); }

QWidget* ScreenshotsModule::expandedView(QWidget* parent)
{
    return new ScreenshotExpandedView(*m_assistant, ScreenshotFileActions::live(), parent);
}

QWidget* ScreenshotsModule::settingsView(QWidget* parent)
{
    return new ScreenshotSettingsView(*m_assistant, ScreenshotSettingsView::Dialogs::live(), parent);
}

void ScreenshotsModule::addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner)
{
    addScreenshotsActions(catalogue, runner, *this);
}

void ScreenshotsModule::openIsland(const QString& tab) const
{
    // Calling an empty std::function would throw.
    if (m_openIsland)
        m_openIsland(tab);
}

} // namespace ModuleScreenshots
