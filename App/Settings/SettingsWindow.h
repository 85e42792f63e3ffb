#pragma once

#include <App/Settings/SettingsRouter.h>

#include <NotchKit/App/AppServices.h>

#include <QPointer>
#include <QWidget>

namespace HubDesign {
class SettingsRow;
}

namespace Brimvale {

class OnboardingWindowController;
class SettingsView;
class UpdateChecker;

// The application's one settings window: the sidebar of panes and the selected pane's page,
// both following the router. Closing it keeps the application running and lets its pages go;
// the next showing builds them again on the selection of that moment.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the registry and outlive the window, as must the router, the welcome
    // window's controller and the update checker.
    SettingsWindow(const NotchKit::AppServices& services, SettingsRouter& router, OnboardingWindowController& welcome,
                   UpdateChecker& updates, QWidget* parent = nullptr);

    // Shows the window on the router's current selection, or raises and activates it when it is
    // already open.
    void present();

    // None while the window is closed.
    SettingsView* view() const;
    // Above the pages, shown while the settings cannot be written.
    HubDesign::SettingsRow* saveWarning() const { return m_saveWarning; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NotchKit::AppServices m_services;
    SettingsRouter& m_router;
    OnboardingWindowController& m_welcome;
    UpdateChecker& m_updates;
    HubDesign::SettingsRow* m_saveWarning;
    QPointer<SettingsView> m_view;
};

} // namespace Brimvale
