#include <App/Settings/SettingsWindow.h>

#include <App/Settings/SettingsView.h>

#include <HubDesign/Tokens/HubSize.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace Brimvale {

SettingsWindow::SettingsWindow(const NotchKit::AppServices& services, SettingsRouter& router, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_router(router)
{
    setWindowTitle(QCoreApplication::translate("SettingsWindow", "Brimvale Settings"));
    // The application lives in the tray and the island: its last window closing is no reason to quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(HubDesign::HubSize::settingsWindowMinimum.toSize());
    resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SettingsWindow::present()
{
    if (!m_view) {
        // Built only when shown, so an application that never opens its settings keeps no pages.
        m_view = new SettingsView(m_services, m_router, this);
        layout()->addWidget(m_view);
    }
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_view) {
        // The pages' own state (the relaunch note, a module page's) goes with the window; the
        // selection stays in the router.
        layout()->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
}

SettingsView* SettingsWindow::view() const
{
    return m_view;
}

} // namespace Brimvale
