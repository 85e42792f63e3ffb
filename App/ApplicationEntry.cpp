#include <App/ApplicationEntry.h>

#include <App/AppDelegate.h>
#include <App/Diagnostics/ObjectCounter.h>
#include <App/Diagnostics/ViewReporter.h>
#include <App/RunningCopy.h>
#include <App/Localization/TranslationLoader.h>
#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Logging/HubLog.h>

#include <QApplication>
#include <QTimer>

#include <malloc.h>

int brimvale_app_main(int argc, char** argv)
{
    // Before the first QObject, so the count includes the application's own.
    const QString objectCountFile = Brimvale::ObjectCounter::installFromEnvironment();
    QApplication app(argc, argv);
    if (!objectCountFile.isEmpty())
        Brimvale::ObjectCounter::startReporting(objectCountFile, &app);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(HubCore::BundleInfo::version());
    QApplication::setDesktopFileName(HubCore::BundleInfo::identifier());
    QApplication::setQuitOnLastWindowClosed(false);

    // Before any widget or module exists, so every text is made in the chosen language.
    Brimvale::TranslationLoader translations;
    translations.installStoredChoice();

    // One copy per session: a second launch brings the first forward instead of showing a
    // second island and hearing every status twice.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(HubCore::HubLog::logger(QStringLiteral("app")))
            << "No session bus: starting alone, without receiving statuses";
    } else {
        switch (Brimvale::RunningCopy::askToReopen(bus)) {
        case Brimvale::RunningCopy::Answer::reopened: return 0;
        case Brimvale::RunningCopy::Answer::failed: return 1;
        case Brimvale::RunningCopy::Answer::noCopy: break;
        }
    }

    Brimvale::AppDelegate delegate(bus);
    delegate.launch();
    // Lost the name to a copy started at the same moment: handed over already, and never runs the loop.
    if (const std::optional<int> code = delegate.requestedExit())
        return *code;
    QTimer::singleShot(std::chrono::seconds(3), [] { ::malloc_trim(0); });
    const std::unique_ptr<Brimvale::ViewReporter> viewReporter = Brimvale::ViewReporter::fromEnvironment(delegate);
    return QApplication::exec();
}
