#include <App/Settings/SettingsWindow.h>

namespace Brimvale {

// Stand-in until the settings window lands: an empty window.
SettingsWindow::SettingsWindow(const NotchKit::AppServices&, SettingsRouter&, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Brimvale"));
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace Brimvale
