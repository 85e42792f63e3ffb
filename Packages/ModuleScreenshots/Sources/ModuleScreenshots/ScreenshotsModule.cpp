#include <ModuleScreenshots/ScreenshotsModule.h>

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Views/ScreenshotExpandedView.h>
#include <ModuleScreenshots/Views/ScreenshotSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>

namespace ModuleScreenshots {

ScreenshotsModule::ScreenshotsModule(const NotchKit::AppServices& services, QObject* parent)
    : ScreenshotsModule(std::make_unique<ScreenshotSettings>(*services.defaults), ScreenshotAssistant::Environment::live(services),
                        services.activityCenter,
                        [](const QString& path) {
                            NotchKit::revealItem(QDBusConnection::sessionBus(), path,
                                                 [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
                        },
                        parent)
{
}

ScreenshotsModule::ScreenshotsModule(std::unique_ptr<ScreenshotSettings> settings, ScreenshotAssistant::Environment environment,
                                     NotchKit::ActivityPosting* replies, Reveal reveal, QObject* parent)
    : PlaceholderModule(parent), m_settings(std::move(settings)), m_replies(replies), m_reveal(std::move(reveal))
{
    m_assistant = std::make_unique<ScreenshotAssistant>(*m_settings, QString(moduleID), std::move(environment));
}

ScreenshotsModule::~ScreenshotsModule() = default;

QString ScreenshotsModule::displayName() const { return QCoreApplication::translate("ScreenshotsModule", "Screenshots"); }

QString ScreenshotsModule::summary() const
{
    return QCoreApplication::translate("ScreenshotsModule", "Names your screenshots with on-device OCR and makes them searchable.");
}

QColor ScreenshotsModule::tint() const { return HubDesign::HubColor::Module::screenshots(); }

void ScreenshotsModule::start(Done done) { m_assistant->start(std::move(done)); }

void ScreenshotsModule::stop(Done done)
{
    m_assistant->stop();
    done();
}

QWidget* ScreenshotsModule::expandedView(QWidget* parent)
{
    return new ScreenshotExpandedView(*m_assistant, ScreenshotFileActions::live(), parent);
}

QWidget* ScreenshotsModule::settingsView(QWidget* parent)
{
    return new ScreenshotSettingsView(*m_assistant, ScreenshotSettingsView::Dialogs::live(), parent);
}

} // namespace ModuleScreenshots
