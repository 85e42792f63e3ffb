/*
 * Loads the module's choices in the constructor, checks them, and keeps the usable values in
 * members that the getters return. Each key has two halves: a Setting that reads and writes the
 * store, and a plain member with the value in use. Setters write the Setting, update the member
 * and then emit changed(), so a listener that calls a getter gets the new value. setShown() edits
 * the currency list through setShownCurrencies().
 */
#include <ModuleTurkey/Models/TurkeySettings.h>

#include <ModuleTurkey/Prayer/Province.h>

#include <QSet>

#include <algorithm>

namespace ModuleTurkey {

namespace {

const QString logCategory = QStringLiteral("turkey");

bool isCurrencyCode(const QString& code)
{
    // Exactly three ASCII capitals pass: "USD" does, "usd" and "EURO" do not.
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

QStringList prayerNames(const std::set<Prayer>& prayers)
{
    QStringList names;
    for (const Prayer prayer : prayers)
        names.append(toString(prayer));
    // The set iterates in day order, so the names are sorted to store them alphabetically: imsak,
    // ogle and aksam become aksam, imsak, ogle. Reading goes back into a set and does not depend
    // on this order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QStringList TurkeySettings::defaultCurrencies()
{
    return {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")};
}

std::set<Prayer> TurkeySettings::defaultAnnouncedPrayers()
{
    return {Prayer::imsak, Prayer::ogle, Prayer::ikindi, Prayer::aksam, Prayer::yatsi};
}

TurkeySettings::TurkeySettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_currencies(defaults, currenciesKey, logCategory)
    , m_islandRowItemSetting(defaults, islandRowItemKey, logCategory)
    , m_province(defaults, provinceKey, logCategory, 34)
    , m_announcesPrayerTimesSetting(defaults, announcesPrayerTimesKey, logCategory, false)
    , m_announcedPrayersSetting(defaults, announcedPrayersKey, logCategory)
{
    // A stored list is used even if it is empty or no code passes the check, so a choice to show
    // no currency is kept. The defaults apply only when stored() returns no list.
    if (const auto currencies = m_currencies.stored()) {
        for (const QString& code : *currencies) {
            if (isCurrencyCode(code))
                m_shownCurrencies.append(code);
        }
    } else {
        m_shownCurrencies = defaultCurrencies();
    }

    const auto item = m_islandRowItemSetting.stored();
    // A string can be read and still name no item, such as "currency:", so it is marked here,
    // before a setter can write over it.
    if (item && !IslandRowItem::isReadable(*item))
        m_islandRowItemSetting.markUnreadable();
    m_islandRowItem = IslandRowItem::fromStorage(item);

    const auto plate = m_province.stored();
    // A plate number counts only if Province knows it; otherwise the default passed above is used.
    const bool knownPlate = plate && Province::withPlate(*plate).has_value();
    if (plate && !knownPlate)
        m_province.markUnreadable();
    m_provincePlate = knownPlate ? *plate : m_province.defaultValue();

    m_announcesPrayerTimes = m_announcesPrayerTimesSetting.read();

    if (const auto prayers = m_announcedPrayersSetting.stored()) {
        for (const QString& name : *prayers) {
            // Unknown names are dropped one by one and duplicates merge in the set; the remaining
            // names still count.
            if (const auto prayer = HubCore::fromString<Prayer>(name))
                m_announcedPrayers.insert(*prayer);
        }
    } else {
        m_announcedPrayers = defaultAnnouncedPrayers();
    }
}

void TurkeySettings::setShownCurrencies(const QStringList& codes)
{
    // Written before the comparison, so that choosing the list already in use as the default still
    // stores it as a choice.
    m_currencies.write(codes);
    if (codes == m_shownCurrencies)
        return;
    m_shownCurrencies = codes;
    Q_EMIT changed();
}

void TurkeySettings::setIslandRowItem(const IslandRowItem& item)
{
    m_islandRowItemSetting.write(item.storage());
    if (item == m_islandRowItem)
        return;
    m_islandRowItem = item;
    Q_EMIT changed();
}

void TurkeySettings::setProvincePlate(std::int64_t plate)
{
    m_province.write(plate);
    if (plate == m_provincePlate)
        return;
    m_provincePlate = plate;
    Q_EMIT changed();
}

void TurkeySettings::setAnnouncesPrayerTimes(bool on)
{
    m_announcesPrayerTimesSetting.write(on);
    if (on == m_announcesPrayerTimes)
        return;
    m_announcesPrayerTimes = on;
    Q_EMIT changed();
}

void TurkeySettings::setAnnouncedPrayers(const std::set<Prayer>& prayers)
{
    m_announcedPrayersSetting.write(prayerNames(prayers));
    if (prayers == m_announcedPrayers)
        return;
    m_announcedPrayers = prayers;
    Q_EMIT changed();
}

void TurkeySettings::setShown(bool shown, const QString& code, const QStringList& order)
{
    // The set makes showing a shown code, or hiding a hidden one, harmless, but it loses the
    // order, which is rebuilt below. With USD, SEK and CHF shown, showing EUR with the order EUR,
    // GBP, USD gives EUR, USD, CHF, SEK.
    QSet<QString> codes(m_shownCurrencies.begin(), m_shownCurrencies.end());
    if (shown)
        codes.insert(code);
    else
        codes.remove(code);
    QStringList list;
    for (const QString& offered : order) {
        if (codes.contains(offered))
            list.append(offered);
    }
    QStringList rest;
    for (const QString& kept : codes) {
        if (!order.contains(kept))
            rest.append(kept);
    }
    // A QSet iterates in no fixed order; without the sort, the same choice could be stored as
    // different lists.
    std::sort(rest.begin(), rest.end());
    setShownCurrencies(list + rest);
}

void TurkeySettings::setAnnounced(bool on, Prayer prayer)
{
    std::set<Prayer> prayers = m_announcedPrayers;
    if (on)
        prayers.insert(prayer);
    else
        prayers.erase(prayer);
    m_announcedPrayersSetting.write(prayerNames(prayers));
    m_announcedPrayers = prayers;
    // Told whether or not the set changed.
    Q_EMIT changed();
}

} // namespace ModuleTurkey
