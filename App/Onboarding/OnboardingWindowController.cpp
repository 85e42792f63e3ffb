#include <App/Onboarding/OnboardingWindowController.h>

#include <App/LoginItem/LoginItemService.h>
#include <App/Onboarding/OnboardingModel.h>

#include <QWidget>

namespace Brimvale {

// Stand-in until the welcome window lands: opens nothing.
OnboardingWindowController& OnboardingWindowController::shared()
{
    static OnboardingWindowController controller;
    return controller;
}

OnboardingWindowController::OnboardingWindowController() = default;
OnboardingWindowController::~OnboardingWindowController() = default;

void OnboardingWindowController::setServices(const NotchKit::AppServices& services)
{
    m_services = services;
}

void OnboardingWindowController::show(HubCore::ModuleRegistry&) {}

QWidget* OnboardingWindowController::window() const
{
    return m_window;
}

OnboardingModel* OnboardingWindowController::model() const
{
    return m_model;
}

void OnboardingWindowController::open(HubCore::ModuleRegistry&) {}
void OnboardingWindowController::windowWillClose(QWidget*) {}
void OnboardingWindowController::drop() {}

} // namespace Brimvale
