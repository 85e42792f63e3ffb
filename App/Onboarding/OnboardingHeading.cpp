/*
 * Builds a fixed-height column of two wrapping, centred labels, the title in a larger, heavier
 * font above a subtitle in a secondary colour.
 */
#include <App/Onboarding/OnboardingHeading.h>

#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QLabel>
#include <QVBoxLayout>

namespace Brimvale {

OnboardingHeading::OnboardingHeading(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(subtitle, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));

    QFont titleFont = HubDesign::SystemTextStyle::largeTitle();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_subtitle->setFont(HubDesign::SystemTextStyle::title3());
    QPalette palette = m_subtitle->palette();
    // A label draws its text with the WindowText role, and the secondary colour is worked out from
    // the label's own palette.
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    m_subtitle->setPalette(palette);
    for (QLabel* label : {m_title, m_subtitle}) {
        // Without this Qt guesses the format, and a text that looks like markup would be rendered
        // instead of shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace Brimvale
