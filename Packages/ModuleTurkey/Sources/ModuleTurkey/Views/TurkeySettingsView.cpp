/*
 * Builds the settings page in four sections and keeps its controls in step with the settings and
 * the rates store. A user's change goes from the control into the settings, and the settings'
 * changed signal then brings the new state back through updateStates and rebuildIslandRow. Those
 * two block the controls' signals while writing, so the refresh does not start another round. The
 * currency rows are remade only when the rates store changes, since their codes and names depend
 * on the bulletin.
 */
#include <ModuleTurkey/Views/TurkeySettingsView.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/RateText.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/OutsideText.h>
#include <ModuleTurkey/Views/ProvincePicker.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SymbolIcon.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ModuleTurkey {

namespace {
}

// The list offered until a bulletin is there. It is split once and kept for the program's
// lifetime, so the returned reference stays valid.
const QStringList& TurkeySettingsView::fixedCodes()
{
    static const QStringList codes = QStringLiteral("USD AUD DKK EUR GBP CHF SEK CAD KWD NOK SAR "
                                                    "JPY RON RUB CNY PKR QAR KRW AZN AED KZT XDR")
                                         .split(QLatin1Char(' '));
    return codes;
}

TurkeySettingsView::TurkeySettingsView(TurkeySettings& settings, RatesStore& rates, PrayerSchedule& schedule,
                                       QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_rates(rates)
    , m_schedule(schedule)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* currencies = new HubDesign::SettingsSection(
        QCoreApplication::translate("TurkeySettingsView", "Exchange Rates"));
    // The currency rows get a container of their own, so rebuildCurrencies can empty its layout
    // without touching the rest of the section.
    m_currencyRows = new QWidget(currencies);
    // A layout constructed with a widget installs itself there, so it is reached later through
    // m_currencyRows->layout().
    new QVBoxLayout(m_currencyRows);
    m_currencyRows->layout()->setContentsMargins(0, 0, 0, 0);
    currencies->addWidget(m_currencyRows);

    auto* islandRow = new HubDesign::SettingsSection(
        std::nullopt,
        QCoreApplication::translate("TurkeySettingsView", "Shown next to the notch and in the open island's top row."));
    m_islandRow = new QComboBox;
    islandRow->addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("TurkeySettingsView", "Show in the island's row"), {}, m_islandRow));
    // activated comes only from a user's choice, not from setCurrentIndex. The index is looked up
    // in m_islandRowItems, which rebuildIslandRow fills in step with the box.
    connect(m_islandRow, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_islandRowItems.size())
            m_settings.setIslandRowItem(m_islandRowItems[index]);
    });

    auto* prayers = new HubDesign::SettingsSection(
        QCoreApplication::translate("TurkeySettingsView", "Prayer Times"),
        QCoreApplication::translate(
            "TurkeySettingsView",
            "Calculated on this computer with Diyanet's method (Fajr at 18°, Isha at 17°, Asr at one shadow length, "
            "and Diyanet's minute adjustments) for the province center, in Türkiye time. They may differ from "
            "Diyanet's published times by up to 1 minute. No location is read and nothing is downloaded."));
    m_province = new ProvincePicker(settings.provincePlate());
    prayers->addWidget(
        new HubDesign::SettingsRow(QCoreApplication::translate("ProvincePicker", "Province"), {}, m_province));
    connect(m_province, &ProvincePicker::picked, this, [this](int plate) {
        // Stored first, so the settings already hold the new plate when the schedule recomputes.
        m_settings.setProvincePlate(plate);
        m_schedule.recompute();
    });

    auto* notices = new HubDesign::SettingsSection(QCoreApplication::translate("TurkeySettingsView", "Notices"));
    auto* announces = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("TurkeySettingsView", "Show prayer times in the island"),
        QCoreApplication::translate("TurkeySettingsView", "A short notice when each chosen time comes."));
    m_announces = announces->toggle();
    notices->addWidget(announces);
    connect(m_announces, &QCheckBox::toggled, this, [this](bool on) { m_settings.setAnnouncesPrayerTimes(on); });
    for (const Prayer prayer : allPrayers) {
        auto* toggle = new QCheckBox;
        auto* row = new HubDesign::SettingsRow(prayerName(prayer), {}, toggle);
        row->setSymbol(prayerSymbol(prayer), palette().color(QPalette::WindowText));
        notices->addWidget(row);
        // Keyed by the prayer's integer value, which updateStates casts back to Prayer.
        m_prayerToggles.insert(int(prayer), toggle);
        connect(toggle, &QCheckBox::toggled, this, [this, prayer](bool on) { m_settings.setAnnounced(on, prayer); });
    }

    // The currency section has to stay first and the list has to be filled before
    // rebuildCurrencies runs, because that method sets its footer through m_sections.front().
    m_sections = {currencies, islandRow, prayers, notices};
    for (auto* section : m_sections)
        layout->addWidget(section);

    // Ticking a currency ends up here, and only the states are refreshed: the row whose checkbox
    // is still sending its signal is not replaced.
    connect(&settings, &TurkeySettings::changed, this, [this] {
        updateStates();
        rebuildIslandRow();
    });
    connect(&rates, &RatesStore::changed, this, [this] {
        rebuildCurrencies();
        rebuildIslandRow();
    });
    rebuildCurrencies();
    rebuildIslandRow();
}

QStringList TurkeySettingsView::offeredCodes() const
{
    if (!m_rates.bulletin())
        return fixedCodes();
    QStringList codes;
    for (const CurrencyRate& rate : m_rates.bulletin()->currencies)
        codes.append(rate.code);
    return codes;
}

QStringList TurkeySettingsView::islandRowCodes() const
{
    QStringList codes = m_settings.shownCurrencies();
    const IslandRowItem& item = m_settings.islandRowItem();
    // The item in use stays on offer even when its currency is not among the shown ones: with USD
    // and EUR shown and GBP in the island, the list is USD, EUR, GBP. Without this the box would
    // fall back to "Nothing" while GBP is still set.
    if (item.kind == IslandRowItem::Kind::currency && !codes.contains(item.code))
        codes.append(item.code);
    return codes;
}

QString TurkeySettingsView::currencyName(const QString& code) const
{
    const QString language = RateText::languageCode();
    if (m_rates.bulletin()) {
        if (const CurrencyRate* rate = m_rates.bulletin()->currency(code))
            return OutsideText::displayable(RateText::name(*rate, language));
    }
    // Used when there is no bulletin or it lacks the code. The code stands in for both names, so a
    // result that differs from it only in case, such as "Usd" for "USD", means no real name was
    // found and the code is returned as written.
    CurrencyRate bare;
    bare.code = code;
    bare.turkishName = code;
    bare.englishName = code;
    const QString name = RateText::name(bare, language);
    return name.compare(code, Qt::CaseInsensitive) == 0 ? code : name;
}

void TurkeySettingsView::rebuildCurrencies()
{
    QLayout* rows = m_currencyRows->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater waits for the event loop, so the old row is hidden to leave the screen
            // at once.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old checkboxes live a little longer; dropping them here keeps updateStates from reaching
    // them.
    m_currencyToggles.clear();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString& code : offeredCodes()) {
        // If a code comes twice, the first row wins. A second one would take over the map entry
        // and leave the first checkbox without updates.
        if (m_currencyToggles.contains(code))
            continue;
        auto* toggle = new QCheckBox;
        auto* row = new HubDesign::SettingsRow(OutsideText::displayable(code, 8), currencyName(code), toggle,
                                               m_currencyRows);
        row->titleLabel()->setFont(fixed);
        // Plain text keeps Qt from guessing the format and reading markup in a code or name as
        // rich text.
        row->titleLabel()->setTextFormat(Qt::PlainText);
        if (row->descriptionLabel())
            row->descriptionLabel()->setTextFormat(Qt::PlainText);
        rows->addWidget(row);
        m_currencyToggles.insert(code, toggle);
        // offeredCodes() runs at the moment of the click, so setShown gets the list as it is then,
        // not as it was when the row was made.
        connect(toggle, &QCheckBox::toggled, this,
                [this, code](bool on) { m_settings.setShown(on, code, offeredCodes()); });
    }

    QString footer = QCoreApplication::translate(
        "TurkeySettingsView", "Selling rates from the Central Bank of the Republic of Türkiye (TCMB), published on "
                              "weekdays around 15:30. They are brought in shortly after, and when the island opens "
                              "with rates more than an hour old. Nothing about you is sent.");
    // The extra line needs both the bulletin's day and the time of the fetch.
    if (m_rates.bulletin() && m_rates.fetchedAt()) {
        //: %1 is the bulletin's day, %2 when it was brought in.
        footer += u'\n'
                  + QCoreApplication::translate("TurkeySettingsView", "Bulletin of %1, updated %2.")
                        .arg(RateText::day(m_rates.bulletin()->day),
                             RateText::updated(*m_rates.fetchedAt(), QDateTime::currentDateTime()));
    }
    m_sections.front()->setFooter(footer);
    // New checkboxes start unticked, so their state is filled in from the settings.
    updateStates();
}

void TurkeySettingsView::rebuildIslandRow()
{
    // Clearing and refilling move the current index several times; the blocker holds back the
    // box's signals until the method ends.
    const QSignalBlocker blocker(m_islandRow);
    m_islandRow->clear();
    m_islandRowItems.clear();
    // Each append is paired with an addItem in the same order, because the position is the only
    // link between an entry and its item.
    m_islandRowItems.append(IslandRowItem::nothing());
    m_islandRow->addItem(QCoreApplication::translate("TurkeySettingsView", "Nothing"));
    for (const QString& code : islandRowCodes()) {
        m_islandRowItems.append(IslandRowItem::currency(code));
        m_islandRow->addItem(OutsideText::displayable(code, 8));
    }
    m_islandRowItems.append(IslandRowItem::nextPrayer());
    m_islandRow->addItem(QCoreApplication::translate("TurkeySettingsView", "Next prayer time"));
    // With USD and EUR shown and the next prayer chosen, the items are nothing, USD, EUR, next
    // prayer, and the index is 3. An item not found gives -1, which max turns into 0, the
    // "Nothing" entry.
    m_islandRow->setCurrentIndex(std::max<qsizetype>(0, m_islandRowItems.indexOf(m_settings.islandRowItem())));
}

void TurkeySettingsView::updateStates()
{
    for (auto it = m_currencyToggles.cbegin(); it != m_currencyToggles.cend(); ++it) {
        // Without the blocker, setChecked would emit toggled and its handler would write to the
        // settings again while they are still announcing a change.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_settings.shownCurrencies().contains(it.key()));
    }
    {
        const QSignalBlocker blocker(m_announces);
        m_announces->setChecked(m_settings.announcesPrayerTimes());
    }
    for (auto it = m_prayerToggles.cbegin(); it != m_prayerToggles.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_settings.announcedPrayers().contains(Prayer(it.key())));
        // Turning the notices off only disables these checkboxes; the ticks go on showing the
        // stored choice for each prayer.
        it.value()->setEnabled(m_settings.announcesPrayerTimes());
    }
    m_province->setPlate(m_settings.provincePlate());
}

} // namespace ModuleTurkey
