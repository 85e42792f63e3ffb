#pragma once

#include <QWidget>

namespace HubDesign {
class SettingsSwitch;
}

namespace Brimvale {

class LoginItemService;

// "Open at login": turns the login item on or off at once and then shows what the system
// reports, never the requested position on trust; after a failed change a line under the title
// says so until a later change succeeds. Reads the item when made. `service` outlives it.
class LaunchAtLoginToggle final : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        // A row of the grouped settings form, as wide as the form.
        switchStyle,
        // A check box only as wide as its texts, for a centred step of the welcome window.
        checkbox,
    };

    explicit LaunchAtLoginToggle(LoginItemService& service, Style style = Style::switchStyle,
                                 QWidget* parent = nullptr);

    HubDesign::SettingsSwitch* control() const { return m_switch; }
    // Named apart from QWidget's own enabled state.
    bool opensAtLogin() const { return m_isEnabled; }
    bool failed() const { return m_failed; }
    // The line under the title, empty when none is shown.
    QString descriptionText() const;

private:
    void setOpensAtLogin(bool enabled);
    void showState();

    LoginItemService& m_service;
    HubDesign::SettingsSwitch* m_switch;
    bool m_isEnabled = false;
    bool m_failed = false;
};

} // namespace Brimvale
