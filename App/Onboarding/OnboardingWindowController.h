#pragma once

#include <NotchKit/App/AppServices.h>

#include <QObject>
#include <QPointer>

#include <functional>

#include <memory>
#include <optional>

class QWidget;
class QWindow;

namespace HubCore {
class ModuleRegistry;
}

namespace Brimvale {

class LoginItemService;
class OnboardingModel;

// The one owner of the welcome window. Showing raises an open window as it is (its step and
// choice kept) or opens a new one, greeting in the island when the island shows on the window's
// screen and otherwise in the window's own miniature too. Closing the window by any means
// records "onboarding.completed" and ends the greeting held in the island; a show while the old
// window is still being torn down opens the new one once the old is gone. Quitting the
// application, or the controller going, drops an open window without recording anything.
// Main thread.
class OnboardingWindowController final : public QObject {
    Q_OBJECT
public:
    // `services` must hold the defaults, the activity center, the scheduler and the
    // permissions, which outlive the controller; without them nothing is ever shown. The
    // services' island opener is asked only whether a screen shows the island; without an
    // island the window greets and the hello is posted for a few seconds.
    explicit OnboardingWindowController(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // How a press on the window's background moves it: the window manager's own move, as a
    // title bar drag would.
    std::function<bool(QWindow*)> moveWindow;
    void show(HubCore::ModuleRegistry& registry);

    // None while no window is open (also while a closed one is being torn down).
    QWidget* window() const;
    // The open window's model; none while no window is open.
    OnboardingModel* model() const;

private:
    void open(HubCore::ModuleRegistry& registry);
    void windowWillClose(QWidget* closing);
    void drop();

    NotchKit::AppServices m_services;
    QPointer<QWidget> m_window;
    QPointer<OnboardingModel> m_model;
    std::unique_ptr<LoginItemService> m_loginItem;
    // A closed window on its way out, and the registry a show asked for meanwhile.
    QPointer<QWidget> m_closing;
    QPointer<HubCore::ModuleRegistry> m_pendingRegistry;
};

} // namespace Brimvale
