#pragma once

#include <NotchKit/App/AppServices.h>

#include <HubCore/Onboarding/OnboardingFlow.h>

#include <QPointer>
#include <QWidget>

class QPushButton;
class QStackedLayout;

namespace HubDesign {
class StepDots;
}

namespace Brimvale {

class LoginItemService;
class OnboardingModel;

// The welcome window's content: the current step above a divider and the footer with Back,
// the step dots and the primary button (Continue, Done on the last step), which is the default
// button: Return presses it from anywhere in the view. A new step fades in over 0.2 s while the
// old one fades out, also when motion is reduced. Tinted with the user's accent.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the scheduler, the defaults and the permissions; it and `loginItem`
    // must outlive the view.
    OnboardingView(OnboardingModel& model, const NotchKit::AppServices& services, LoginItemService& loginItem,
                   QWidget* parent = nullptr);

    HubCore::OnboardingFlow::Step shownStep() const { return m_shownStep; }
    // The view of the current step.
    QWidget* stepView() const { return m_stepView; }
    QWidget* footer() const { return m_footer; }
    QPushButton* backButton() const { return m_back; }
    HubDesign::StepDots* stepDots() const { return m_dots; }
    QPushButton* primaryButton() const { return m_primary; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followFlow();
    void showStep(HubCore::OnboardingFlow::Step step, bool animated);
    QWidget* makeStep(HubCore::OnboardingFlow::Step step);
    void applyAccent();

    QPointer<OnboardingModel> m_model;
    NotchKit::AppServices m_services;
    LoginItemService& m_loginItem;
    QStackedLayout* m_steps;
    QWidget* m_stepView = nullptr;
    HubCore::OnboardingFlow::Step m_shownStep = HubCore::OnboardingFlow::Step::welcome;
    QWidget* m_footer;
    QPushButton* m_back;
    HubDesign::StepDots* m_dots;
    QPushButton* m_primary;
};

} // namespace Brimvale
