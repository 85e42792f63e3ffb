#pragma once

#include <App/Settings/SettingsRouter.h>

#include <NotchKit/App/AppServices.h>

#include <QPointer>
#include <QWidget>

namespace Brimvale {

class SettingsView;

// The application's one settings window: the sidebar of panes and the selected pane's page,
// both following the router. Closing it keeps the application running and lets its pages go;
// the next showing builds them again on the selection of that moment.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the registry and outlive the window.
    explicit SettingsWindow(const NotchKit::AppServices& services, SettingsRouter& router = SettingsRouter::shared(),
                            QWidget* parent = nullptr);

    // Shows the window on the router's current selection, or raises and activates it when it is
    // already open.
    void present();

    // None while the window is closed.
    SettingsView* view() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NotchKit::AppServices m_services;
    SettingsRouter& m_router;
    QPointer<SettingsView> m_view;
};

} // namespace Brimvale
