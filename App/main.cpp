#include <App/AppDelegate.h>
#include <App/StatusBoard/StatusCommandLineMode.h>
#include <HubCore/Bundle/BundleInfo.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // `brimvale status …` ends here, before any user interface exists.
    Brimvale::StatusCommandLineMode::runIfRequested(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(HubCore::BundleInfo::version());
    QApplication::setDesktopFileName(HubCore::BundleInfo::identifier());
    QApplication::setQuitOnLastWindowClosed(false);

    Brimvale::AppDelegate delegate;
    delegate.launch();
    return QApplication::exec();
}
