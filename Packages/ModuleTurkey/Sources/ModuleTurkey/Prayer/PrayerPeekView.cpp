/*
 * Builds the whole peek in the constructor from one prayer, time and province name. The class has
 * no update method, so another prayer needs a new view. The three texts are kept for the
 * accessors, while the symbol is only laid out.
 */
#include <ModuleTurkey/Prayer/PrayerPeekView.h>

#include <ModuleTurkey/Prayer/PrayerClock.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QLabel>
#include <QVBoxLayout>

namespace ModuleTurkey {

PrayerPeekView::PrayerPeekView(Prayer prayer, const QDateTime& time, const QString& provinceName, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // A layout has style-dependent margins by default; zero lets the peek fill the widget.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* peek = new HubDesign::PeekLayout(this);
    layout->addWidget(peek);

    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(prayerSymbol(prayer)));
    symbol->setFont(HubDesign::SystemSymbol::font(14));
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(HubDesign::HubColor::Notch::textPrimary().name()));
    m_title = HubDesign::PeekTextStyles::makeTitle(prayerName(prayer));
    // The time is shown in Istanbul's zone and in the default locale, since none is passed.
    m_time = HubDesign::PeekTextStyles::makeValue(PrayerClock::string(time), std::nullopt);
    m_province = HubDesign::PeekTextStyles::makeLabel(provinceName);
    peek->addLeading(symbol);
    peek->addLeading(m_title);
    peek->addTrailing(m_time);
    peek->addTrailing(m_province);
}

} // namespace ModuleTurkey
