/*
 * Builds the General page and connects its controls to the stored settings. The constructor adds
 * the startup, appearance, module and welcome sections from top to bottom, and their handlers run
 * later on user actions or store changes. The tray switch is refreshed from the store after each
 * relevant change, while the language is read once at construction and then tracked in m_language.
 * Connections made here use the page as context, so they end when it is destroyed.
 */
#include <App/Settings/GeneralSettingsPage.h>

#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/MenuBar/MenuBarExtra.h>
#include <App/Onboarding/OnboardingWindowController.h>
#include <App/Settings/AccentColorPicker.h>
#include <App/Settings/LaunchAtLoginToggle.h>
#include <App/Settings/ModuleToggleRow.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>

namespace Brimvale {

// The defaults are dereferenced in the initializer list and the registry in the body, so both
// pointers must be set before the page is made.
GeneralSettingsPage::GeneralSettingsPage(const NotchKit::AppServices& services, SettingsRouter& router,
                                         OnboardingWindowController& onboarding, QWidget* parent)
    : HubDesign::SettingsPage(QCoreApplication::translate("GeneralSettingsPage", "General"), parent)
    , m_defaults(*services.defaults)
    , m_loginItem(std::make_unique<XdgAutostartLoginItem>())
    , m_language(AppLanguage::current(*services.defaults))
{
    auto* startup = new HubDesign::SettingsSection(std::nullopt, {}, this);
    m_launchAtLogin = new LaunchAtLoginToggle(*m_loginItem, LaunchAtLoginToggle::Style::switchStyle, startup);
    startup->addWidget(m_launchAtLogin);
    m_trayIcon = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("GeneralSettingsPage", "Show in the tray"),
        QCoreApplication::translate("GeneralSettingsPage",
                                    "When hidden, open settings from the gear in the island, or start Brimvale again."),
        startup);
    // clicked is not emitted by setChecked(), so refreshing the switch from the store cannot write
    // the store again. The read after the write makes the switch show what the store holds rather
    // than what was clicked.
    connect(m_trayIcon->toggle(), &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(MenuBarExtra::showsIconKey, on);
        showTrayIconSetting();
    });
    // The tray icon and this switch read the same setting; either may change it.
    connect(&m_defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
        if (key == MenuBarExtra::showsIconKey)
            showTrayIconSetting();
    });
    showTrayIconSetting();
    startup->addWidget(m_trayIcon);
    addWidget(startup);

    m_appearance = new HubDesign::SettingsSection(QCoreApplication::translate("GeneralSettingsPage", "Appearance"), {},
                                                  this);
    m_accent = new AccentColorPicker(m_defaults);
    m_appearance->addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("GeneralSettingsPage", "Accent color"), {}, m_accent, m_appearance));
    m_languagePicker = new QComboBox;
    for (const AppLanguage::Value value : AppLanguage::allCases)
        m_languagePicker->addItem(AppLanguage(value).choiceText());
    // Uses the enum value as the row number. This works because allCases has the order of the
    // declaration: turkish is 2 and fills the third row. Reordering one without the other would
    // show the wrong language.
    m_languagePicker->setCurrentIndex(static_cast<int>(m_language.value()));
    // `activated` comes from the user only, so showing the page never stores a language.
    connect(m_languagePicker, &QComboBox::activated, this, [this](int index) {
        // Keeps an index outside the list, such as -1 for no entry, from reaching the array.
        if (index >= 0 && index < int(AppLanguage::allCases.size()))
            chooseLanguage(AppLanguage::allCases[std::size_t(index)]);
    });
    m_appearance->addWidget(new HubDesign::SettingsRow(QCoreApplication::translate("GeneralSettingsPage", "Language"),
                                                       {}, m_languagePicker, m_appearance));
    addWidget(m_appearance);

    m_modules = new HubDesign::SettingsSection(
        QCoreApplication::translate("GeneralSettingsPage", "Modules"),
        QCoreApplication::translate("GeneralSettingsPage",
                                    "Each module asks for the permissions it needs the first time you turn it on."),
        this);
    // The registry is read once here, so the rows match the modules it lists at this moment; the
    // section and m_moduleRows are filled in the same order.
    for (HubCore::HubModule* module : services.registry->modules()) {
        auto* row = new ModuleToggleRow(*module, services, router, m_modules);
        m_moduleRows.append(row);
        m_modules->addWidget(row);
    }
    addWidget(m_modules);

    auto* welcome = new HubDesign::SettingsSection(std::nullopt, {}, this);
    m_welcome = new QPushButton(QCoreApplication::translate("GeneralSettingsPage", "Show…"));
    HubCore::ModuleRegistry* registry = services.registry;
    // The registry pointer is copied, and the reference capture binds to the controller itself
    // rather than to the constructor's parameter. Both objects must therefore live as long as the
    // button can be clicked.
    connect(m_welcome, &QPushButton::clicked, this, [registry, &onboarding] { onboarding.show(*registry); });
    welcome->addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("GeneralSettingsPage", "Welcome window"),
        QCoreApplication::translate("GeneralSettingsPage", "Goes through the introduction and module choice again."),
        m_welcome, welcome));
    addWidget(welcome);
}

// Defined here because destroying m_loginItem needs the complete type, which the header only
// declares.
GeneralSettingsPage::~GeneralSettingsPage() = default;

void GeneralSettingsPage::chooseLanguage(AppLanguage language)
{
    // activated also fires when the current entry is picked again; that must neither write the
    // store nor show the restart notice.
    if (language == m_language)
        return;
    m_language = language;
    // A store that cannot be written says so in the log; the page itself has no failure to show.
    (void)m_language.apply(m_defaults);
    // Not reset by a later pick. Going from system to Turkish and back stores twice, the second
    // time removing the override, and the notice stays.
    m_languageChanged = true;
    m_appearance->setFooter(
        QCoreApplication::translate("GeneralSettingsPage", "Quit and reopen Brimvale to use the new language."));
}

void GeneralSettingsPage::showTrayIconSetting()
{
    // Keeps the checkbox from announcing a change that only mirrors the store. Signals resume when
    // the blocker leaves scope.
    const QSignalBlocker blocker(m_trayIcon->toggle());
    // With no readable boolean stored, the switch shows as on.
    m_trayIcon->toggle()->setChecked(m_defaults.boolValue(MenuBarExtra::showsIconKey).value_or(true));
}

} // namespace Brimvale
