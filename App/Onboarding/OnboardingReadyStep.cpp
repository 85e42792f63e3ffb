/*
 * Lays out the closing step as one centred column: a check mark, the heading, a note on where the
 * application is found, and the launch at login checkbox. It does not use the onboarding model;
 * the checkbox works on the login item service passed in, and moving on or finishing is left to
 * the view's footer. Everything is built once in the constructor and does not change afterwards
 * from here.
 */
#include <App/Onboarding/OnboardingReadyStep.h>

#include <App/Onboarding/OnboardingHeading.h>
#include <App/Onboarding/OnboardingMetrics.h>
#include <App/Settings/LaunchAtLoginToggle.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

int px(double points) { return static_cast<int>(points); }

} // namespace

OnboardingReadyStep::OnboardingReadyStep(LoginItemService& loginItem, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(HubDesign::HubSpacing::s32), 0, px(HubDesign::HubSpacing::s32), 0);
    layout->setSpacing(px(HubDesign::HubSpacing::s20));
    // This stretch and the equal one at the end share the spare height, which keeps the content in
    // the vertical middle.
    layout->addStretch(1);

    // The check mark is text in a symbol font, not an image, so its size comes from the font and
    // its colour from the palette's WindowText.
    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(u"checkmark.circle.fill"), this);
    symbol->setTextFormat(Qt::PlainText);
    symbol->setFont(HubDesign::SystemSymbol::font(OnboardingMetrics::readySymbol));
    symbol->setAlignment(Qt::AlignHCenter);
    // A widget's palette is read-only in place, so a copy is changed and set back; the other
    // colours stay as they were.
    QPalette symbolPalette = symbol->palette();
    symbolPalette.setColor(QPalette::WindowText, HubDesign::color(HubDesign::HubStatus::ok));
    symbol->setPalette(symbolPalette);
    // The mark adds nothing that the heading below does not say, so a screen reader need not stop
    // at it.
    HubDesign::hideFromAccessibility(symbol);
    layout->addWidget(symbol);

    m_heading = new OnboardingHeading(
        QCoreApplication::translate("OnboardingReadyStep", "You're All Set"),
        QCoreApplication::translate("OnboardingReadyStep", "Move the pointer to the notch to open the island."), this);
    layout->addWidget(m_heading);

    // A desktop may have no tray, so the way to the settings without one is named too.
    m_note = new QLabel(QCoreApplication::translate("OnboardingReadyStep",
                                                    "Brimvale lives in the tray icon, whose menu holds the modules, "
                                                    "settings and Quit. Without a tray, the island's gear opens the "
                                                    "settings."),
                        this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignHCenter);
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(notePalette));
    m_note->setPalette(notePalette);
    layout->addWidget(m_note);

    m_launchAtLogin = new LaunchAtLoginToggle(loginItem, LaunchAtLoginToggle::Style::checkbox, this);
    // The holder adds a little room above the checkbox, on top of the column's own spacing. Adding
    // the toggle to the holder's layout also makes the holder its parent in place of the step.
    auto* toggleHolder = new QWidget(this);
    auto* toggleLayout = new QVBoxLayout(toggleHolder);
    toggleLayout->setContentsMargins(0, px(HubDesign::HubSpacing::s8), 0, 0);
    toggleLayout->addWidget(m_launchAtLogin, 0, Qt::AlignHCenter);
    layout->addWidget(toggleHolder);
    layout->addStretch(1);
}

} // namespace Brimvale
