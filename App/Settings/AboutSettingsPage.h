#pragma once

#include <App/Settings/Diagnostics.h>

#include <HubDesign/Components/SettingsForm.h>

class QLabel;
class QPushButton;

namespace HubCore {
class ModuleRegistry;
}

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

class UpdateChecker;
class UpdateSettingsSection;

// The About page: the name and version, the Updates section, the privacy promise, the licence,
// and "Copy Diagnostics", which puts a freshly made report on the clipboard on every click.
class AboutSettingsPage final : public HubDesign::SettingsPage {
    Q_OBJECT
public:
    // Over the application's update checker, its registry and the live diagnostics sources;
    // `checker` must outlive the page.
    AboutSettingsPage(const NotchKit::AppServices& services, UpdateChecker& checker, QWidget* parent = nullptr);
    // `checker` and `registry` must outlive the page.
    AboutSettingsPage(UpdateChecker& checker, const HubCore::ModuleRegistry& registry,
                      Diagnostics::Environment diagnostics, QWidget* parent = nullptr);

    // The build's short version, or an en dash when it has none.
    static QString version();

    // Builds the report and puts it on the clipboard once it is ready.
    void copyDiagnostics();
    // True from the first copy on, for as long as the page lives.
    bool didCopy() const { return m_didCopy; }

    QLabel* taglineLabel() const { return m_tagline; }
    QLabel* versionLabel() const { return m_version; }
    UpdateSettingsSection* updatesSection() const { return m_updates; }
    HubDesign::SettingsSection* privacySection() const { return m_privacy; }
    HubDesign::SettingsSection* licenseSection() const { return m_license; }
    QLabel* privacyText() const { return m_privacyText; }
    QLabel* licenseText() const { return m_licenseText; }
    HubDesign::SettingsRow* diagnosticsRow() const { return m_diagnostics; }
    QPushButton* copyButton() const { return m_copy; }

Q_SIGNALS:
    // A report reached the clipboard.
    void diagnosticsCopied();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();

    const HubCore::ModuleRegistry& m_registry;
    Diagnostics::Environment m_environment;
    bool m_didCopy = false;
    QLabel* m_name;
    QLabel* m_tagline;
    QLabel* m_version;
    UpdateSettingsSection* m_updates;
    HubDesign::SettingsSection* m_privacy;
    HubDesign::SettingsSection* m_license;
    QLabel* m_privacyText;
    QLabel* m_licenseText;
    HubDesign::SettingsRow* m_diagnostics;
    QPushButton* m_copy;
};

} // namespace Brimvale
