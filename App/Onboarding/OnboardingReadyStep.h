#pragma once

#include <QWidget>

class QLabel;

namespace Brimvale {

class LaunchAtLoginToggle;
class LoginItemService;
class OnboardingHeading;

// The closing step: a check mark, where to find the island and the application, and whether it
// opens at login.
class OnboardingReadyStep final : public QWidget {
    Q_OBJECT
public:
    // `loginItem` must outlive the step.
    explicit OnboardingReadyStep(LoginItemService& loginItem, QWidget* parent = nullptr);

    OnboardingHeading* heading() const { return m_heading; }
    QLabel* note() const { return m_note; }
    LaunchAtLoginToggle* launchAtLogin() const { return m_launchAtLogin; }

private:
    OnboardingHeading* m_heading;
    QLabel* m_note;
    LaunchAtLoginToggle* m_launchAtLogin;
};

} // namespace Brimvale
