#include <App/ApplicationEntry.h>

#include <App/AppDelegate.h>
#include <HubCore/Bundle/BundleInfo.h>

#include <QApplication>

int brimvale_app_main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(HubCore::BundleInfo::version());
    QApplication::setDesktopFileName(HubCore::BundleInfo::identifier());
    QApplication::setQuitOnLastWindowClosed(false);

    Brimvale::AppDelegate delegate;
    delegate.launch();
    return QApplication::exec();
}
