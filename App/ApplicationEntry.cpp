#include <App/ApplicationEntry.h>

#include <App/AppDelegate.h>
#include <App/Localization/TranslationLoader.h>
#include <HubCore/Bundle/BundleInfo.h>

#include <QApplication>

int brimvale_app_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(HubCore::BundleInfo::version());
    QApplication::setDesktopFileName(HubCore::BundleInfo::identifier());
    QApplication::setQuitOnLastWindowClosed(false);

    // Before any widget or module exists, so every text is made in the chosen language.
    Brimvale::TranslationLoader translations;
    translations.installStoredChoice();

    Brimvale::AppDelegate delegate;
    delegate.launch();
    return QApplication::exec();
}
