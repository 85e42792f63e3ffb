/*
 * Shows the one item chosen in the settings as a short row: code and selling rate, or symbol, name
 * and time of the next prayer. The settings, the rates, the prayer schedule and the island
 * environment each trigger rebuild, which throws the labels away and makes new ones. hasContent is
 * static, so the same test that guards the currency branch can be asked without a view.
 */
#include <ModuleTurkey/Views/TurkeyCompactView.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerClock.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/OutsideText.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleTurkey {

bool TurkeyCompactView::hasContent(const IslandRowItem& item, const RatesStore& rates)
{
    switch (item.kind) {
    case IslandRowItem::Kind::nothing: return false;
    case IslandRowItem::Kind::nextPrayer: return true;
    case IslandRowItem::Kind::currency: {
        // A currency counts only if there is a bulletin, it lists the code, and that entry has a
        // selling rate; failing any of these gives false.
        const CurrencyRate* rate = rates.bulletin() ? rates.bulletin()->currency(item.code) : nullptr;
        return rate && rate->forexSelling;
    }
    }
    // Reached only by a value outside the three kinds. The switch has no default, which lets a
    // compiler warn when a kind is added.
    return false;
}

TurkeyCompactView::TurkeyCompactView(TurkeySettings& settings, RatesStore& rates, PrayerSchedule& schedule,
                                     QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_rates(rates)
    , m_schedule(schedule)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    connect(&settings, &TurkeySettings::changed, this, &TurkeyCompactView::rebuild);
    connect(&rates, &RatesStore::changed, this, &TurkeyCompactView::rebuild);
    connect(&schedule, &PrayerSchedule::changed, this, &TurkeyCompactView::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { rebuild(); });
    rebuild();
}

void TurkeyCompactView::rebuild()
{
    // The cast holds because the constructor installs a QHBoxLayout before its first call here.
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // The layout item does not own its widget, so without this the old labels would stay on as
        // children of the view.
        delete item->widget();
        delete item;
    }
    m_texts.clear();
    const QColor secondary = HubDesign::HubColor::Notch::textSecondary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    // Adds the label and records its text together, so texts() keeps the order on screen.
    auto add = [&](const QString& text, const QColor& color) {
        auto* label = new HubDesign::OneLineText(text, this);
        label->setFont(HubDesign::HubFont::tab());
        label->setColor(color);
        row->addWidget(label);
        m_texts.append(text);
    };
    const IslandRowItem& item = m_settings.islandRowItem();
    // hasContent has checked the bulletin, the entry and its selling rate, which is why the lines
    // below use them unchecked. If it fails, the row stays empty.
    if (item.kind == IslandRowItem::Kind::currency && hasContent(item, m_rates)) {
        const CurrencyRate* rate = m_rates.bulletin()->currency(item.code);
        // A stored code can be any length: shown at most as long as a code.
        add(OutsideText::displayable(item.code, 8), secondary);
        add(rate->forexSelling->toLocaleString(QLocale(), 2), HubDesign::HubColor::Notch::textPrimary());
    } else if (item.kind == IslandRowItem::Kind::nextPrayer) {
        const UpcomingPrayer& next = m_schedule.upcoming();
        auto* symbol = new QLabel(HubDesign::SystemSymbol::text(prayerSymbol(next.prayer)), this);
        symbol->setFont(HubDesign::SystemSymbol::font(12));
        symbol->setStyleSheet(QStringLiteral("color: %1;").arg(HubDesign::HubColor::Notch::textPrimary().name()));
        row->addWidget(symbol);
        m_texts.append(prayerSymbol(next.prayer));
        add(prayerName(next.prayer), secondary);
        add(PrayerClock::string(next.time), HubDesign::HubColor::Notch::textPrimary());
    }
    // The labels differ in number and width from run to run, so the view fits itself to them
    // again.
    adjustSize();
}

} // namespace ModuleTurkey
