#include <App/Settings/SettingsWindow.h>

#include <App/Settings/SettingsView.h>

#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace Brimvale {

SettingsWindow::SettingsWindow(const NotchKit::AppServices& services, SettingsRouter& router,
                               OnboardingWindowController& welcome, UpdateChecker& updates, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_services(services)
    , m_router(router)
    , m_welcome(welcome)
    , m_updates(updates)
{
    setWindowTitle(QCoreApplication::translate("SettingsWindow", "Brimvale Settings"));
    // The application lives in the tray and the island: its last window closing is no reason to quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(HubDesign::HubSize::settingsWindowMinimum.toSize());
    resize(HubDesign::HubSize::settingsWindowIdeal.toSize());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Every page writes through the same store, so one warning above them covers all.
    m_saveWarning = new HubDesign::SettingsRow(
        QCoreApplication::translate("SettingsWindow", "Changes are not being saved"),
        QCoreApplication::translate("SettingsWindow",
                                    "Brimvale cannot write its settings file (the disk may be full or the folder "
                                    "read-only). Changes made now last only until Brimvale quits."),
        nullptr, this);
    m_saveWarning->setSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                             HubDesign::color(HubDesign::HubStatus::warning));
    m_saveWarning->setContentsMargins(
        static_cast<int>(HubDesign::HubSpacing::s16), static_cast<int>(HubDesign::HubSpacing::s8),
        static_cast<int>(HubDesign::HubSpacing::s16), static_cast<int>(HubDesign::HubSpacing::s8));
    layout->addWidget(m_saveWarning);
    const auto follow = [this] {
        m_saveWarning->setVisible(m_services.defaults && m_services.defaults->isFailingToSave());
    };
    if (m_services.defaults)
        connect(m_services.defaults, &HubCore::UserDefaults::failingToSaveChanged, this, follow);
    follow();
}

void SettingsWindow::present()
{
    if (!m_view) {
        // Built only when shown, so an application that never opens its settings keeps no pages.
        m_view = new SettingsView(m_services, m_router, m_welcome, m_updates, this);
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

SettingsView* SettingsWindow::view() const { return m_view; }

} // namespace Brimvale
