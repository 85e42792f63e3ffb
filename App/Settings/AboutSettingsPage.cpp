/*
 * Builds a settings page in two stages: the constructor creates and stacks the widgets, then
 * applyTexts() writes the translated words into them. The same method runs again on a language
 * change and after a copy, so the wording has one place to be kept up to date. A click on the
 * button requests a report with a callback; when that runs, it fills the clipboard, sets m_didCopy
 * and refreshes the texts.
 */
#include <App/Settings/AboutSettingsPage.h>

#include <App/Settings/UpdateSettingsSection.h>
#include <App/Updates/UpdateChecker.h>
#include <NotchKit/App/AppServices.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

// Made without a parent by default; the layout or section the label is added to adopts it.
QLabel* plainLabel(QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Changes the text colour only, and derives it from the label's current palette.
void fadeText(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    label->setPalette(palette);
}

QFont versionFont()
{
    QFont font = HubDesign::SystemTextStyle::callout();
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    // Asks the font for digits of equal width. QFont::setFeature exists from Qt 6.7 on; older
    // builds keep the font's usual digits.
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    return font;
}

// A function and not a constant, so that each call looks the text up in the language of the
// moment. The constructor and applyTexts() both use it.
QString diagnosticsTitle() { return QCoreApplication::translate("AboutSettingsPage", "Diagnostics"); }

QString diagnosticsDescription()
{
    return QCoreApplication::translate(
        "AboutSettingsPage",
        "Versions, computer model, screens, which modules are on and which permissions are granted, "
        "for a bug report. No names, paths, servers or files.");
}

} // namespace

// Delegates to the other constructor and dereferences services.registry on the way, so the
// registry must be set.
AboutSettingsPage::AboutSettingsPage(const NotchKit::AppServices& services, UpdateChecker& checker, QWidget* parent)
    : AboutSettingsPage(checker, *services.registry, Diagnostics::Environment::live(services), parent)
{
}

// Members are initialised in the order the header declares them, not the order written here.
// m_copy is read out of m_diagnostics, so it must stay declared after it. The cast relies on the
// row having been given a QPushButton as its control; another kind of control there needs another
// type here.
AboutSettingsPage::AboutSettingsPage(UpdateChecker& checker, const HubCore::ModuleRegistry& registry,
                                     Diagnostics::Environment diagnostics, QWidget* parent)
    : HubDesign::SettingsPage(QCoreApplication::translate("AboutSettingsPage", "About"), parent)
    , m_registry(registry)
    , m_environment(std::move(diagnostics))
    , m_name(plainLabel())
    , m_tagline(plainLabel())
    , m_version(plainLabel())
    , m_updates(new UpdateSettingsSection(checker))
    , m_privacy(new HubDesign::SettingsSection(QCoreApplication::translate("AboutSettingsPage", "Privacy")))
    , m_license(new HubDesign::SettingsSection(QCoreApplication::translate("AboutSettingsPage", "License")))
    , m_privacyText(plainLabel())
    , m_licenseText(plainLabel())
    , m_diagnostics(new HubDesign::SettingsRow(diagnosticsTitle(), diagnosticsDescription(), new QPushButton))
    , m_copy(static_cast<QPushButton*>(m_diagnostics->control()))
{
    auto* identity = new HubDesign::SettingsSection;
    auto* stack = new QWidget;
    auto* lines = new QVBoxLayout(stack);
    const int gap = static_cast<int>(HubDesign::HubSpacing::s4);
    lines->setContentsMargins(0, gap, 0, gap);
    lines->setSpacing(gap);
    QFont nameFont = HubDesign::SystemTextStyle::title2();
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    // The name is not translated, so it is set once here and applyTexts() leaves it out.
    m_name->setText(QStringLiteral("Brimvale"));
    fadeText(m_tagline);
    m_version->setFont(versionFont());
    fadeText(m_version);
    lines->addWidget(m_name);
    lines->addWidget(m_tagline);
    lines->addWidget(m_version);
    identity->addWidget(stack);

    m_privacy->addWidget(m_privacyText);
    m_license->addWidget(m_licenseText);
    auto* diagnosticsSection = new HubDesign::SettingsSection;
    diagnosticsSection->addWidget(m_diagnostics);
    connect(m_copy, &QPushButton::clicked, this, [this] { copyDiagnostics(); });

    addWidget(identity);
    addWidget(m_updates);
    addWidget(m_privacy);
    addWidget(m_license);
    addWidget(diagnosticsSection);
    // Comes last because it writes to the labels, the sections and the row created above. It also
    // gives the button its first text, since the button was made without one.
    applyTexts();
}

QString AboutSettingsPage::version()
{
    const QString version = HubCore::BundleInfo::version();
    // Keeps the version line from ending in nothing: without a version it reads "Version –".
    return version.isEmpty() ? QStringLiteral("\u2013") : version;
}

// The button's text changes when the report arrives, not at the click. Each call asks for a new
// report, also when one was copied before.
void AboutSettingsPage::copyDiagnostics()
{
    Diagnostics::report(m_registry, m_environment, this, [this](const QString& report) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(report);
        // Set before applyTexts(), which chooses the button's text by it. The signal goes out
        // last, so its receivers find the clipboard, the flag and the button already updated.
        m_didCopy = true;
        applyTexts();
        Q_EMIT diagnosticsCopied();
    });
}

// Only sets texts on existing widgets and adds none, so it can run any number of times. A new
// translated string on this page belongs here too, or it would keep the old language after a
// switch.
void AboutSettingsPage::applyTexts()
{
    titleLabel()->setText(QCoreApplication::translate("AboutSettingsPage", "About"));
    m_tagline->setText(
        QCoreApplication::translate("AboutSettingsPage", "A live information hub at the top of your screen."));
    // The number goes in after the translation, so a translator may place %1 anywhere; 1.4.2 gives
    // "Version 1.4.2" in English.
    m_version->setText(QCoreApplication::translate("AboutSettingsPage", "Version %1").arg(version()));
    m_privacy->headerLabel()->setText(QCoreApplication::translate("AboutSettingsPage", "Privacy"));
    m_privacyText->setText(QCoreApplication::translate(
        "AboutSettingsPage", "Nothing about you leaves this computer. Brimvale has no telemetry and no "
                             "account, and every AI feature runs on device."));
    m_license->headerLabel()->setText(QCoreApplication::translate("AboutSettingsPage", "License"));
    m_licenseText->setText(QCoreApplication::translate(
        "AboutSettingsPage", "Brimvale is free software, published under the GNU General Public License, "
                             "version 3 or later."));
    m_diagnostics->setTitle(diagnosticsTitle());
    m_diagnostics->setDescription(diagnosticsDescription());
    // Reads the flag instead of the current text, so a language change after a copy shows "Copied"
    // in the new language.
    m_copy->setText(m_didCopy ? QCoreApplication::translate("AboutSettingsPage", "Copied")
                              : QCoreApplication::translate("AboutSettingsPage", "Copy Diagnostics"));
}

// Qt sends LanguageChange when a translator is installed or removed. The base class still receives
// every event, this one included.
void AboutSettingsPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    HubDesign::SettingsPage::changeEvent(event);
}

} // namespace Brimvale
