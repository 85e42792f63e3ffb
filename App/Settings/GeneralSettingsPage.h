#pragma once

#include <App/Settings/AppLanguage.h>
#include <App/Settings/SettingsRouter.h>

#include <HubDesign/Components/SettingsForm.h>

#include <NotchKit/App/AppServices.h>

#include <QList>

#include <memory>

class QComboBox;
class QPushButton;

namespace Brimvale {

class AccentColorPicker;
class LaunchAtLoginToggle;
class LoginItemService;
class ModuleToggleRow;
class OnboardingWindowController;

// The "General" settings page: opening at login, the tray icon, the accent and the language,
// every module's switch, and the welcome window again. Each control stores its setting at once.
// A language the user picks is stored for the next start; from then on, until the page is made
// again, the appearance section says so.
class GeneralSettingsPage final : public HubDesign::SettingsPage {
    Q_OBJECT
public:
    // `services` must hold the defaults, the registry and the permissions, and outlive the page,
    // as must the router and `onboarding`, which shows the welcome window. The login item is
    // the user's autostart entry.
    GeneralSettingsPage(const NotchKit::AppServices& services, SettingsRouter& router,
                        OnboardingWindowController& onboarding, QWidget* parent = nullptr);
    ~GeneralSettingsPage() override;

    LaunchAtLoginToggle* launchAtLoginToggle() const { return m_launchAtLogin; }
    HubDesign::SettingsSwitch* trayIconSwitch() const { return m_trayIcon; }
    HubDesign::SettingsSection* appearanceSection() const { return m_appearance; }
    AccentColorPicker* accentPicker() const { return m_accent; }
    QComboBox* languagePicker() const { return m_languagePicker; }
    // The choice the picker shows.
    AppLanguage language() const { return m_language; }
    // True once the user picked another language while this page existed.
    bool languageChanged() const { return m_languageChanged; }
    HubDesign::SettingsSection* modulesSection() const { return m_modules; }
    // In registry order.
    const QList<ModuleToggleRow*>& moduleRows() const { return m_moduleRows; }
    QPushButton* welcomeButton() const { return m_welcome; }

private:
    void chooseLanguage(AppLanguage language);
    void showTrayIconSetting();

    HubCore::UserDefaults& m_defaults;
    std::unique_ptr<LoginItemService> m_loginItem;
    AppLanguage m_language;
    bool m_languageChanged = false;

    LaunchAtLoginToggle* m_launchAtLogin;
    HubDesign::SettingsSwitch* m_trayIcon;
    HubDesign::SettingsSection* m_appearance;
    AccentColorPicker* m_accent;
    QComboBox* m_languagePicker;
    HubDesign::SettingsSection* m_modules;
    QList<ModuleToggleRow*> m_moduleRows;
    QPushButton* m_welcome;
};

} // namespace Brimvale
