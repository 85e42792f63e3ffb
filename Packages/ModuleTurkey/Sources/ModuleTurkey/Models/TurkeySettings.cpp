#include <ModuleTurkey/Models/TurkeySettings.h>

#include <ModuleTurkey/Prayer/Province.h>

#include <HubCore/Platform/UserDefaults.h>

#include <algorithm>

namespace ModuleTurkey {

namespace {

bool isCurrencyCode(const QString& code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

QStringList prayerNames(const std::set<Prayer>& prayers)
{
    QStringList names;
    for (const Prayer prayer : prayers)
        names.append(toString(prayer));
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

TurkeySettings::TurkeySettings(HubCore::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    // A present value no rule can read is remembered, so the first write keeps a copy.
    auto unreadable = [this](const QString& key, bool readable) {
        if (m_defaults.contains(key) && !readable)
            m_unreadable.insert(key);
    };

    const auto currencies = defaults.stringListValue(currenciesKey);
    unreadable(currenciesKey, currencies.has_value());
    if (currencies) {
        for (const QString& code : *currencies) {
            if (isCurrencyCode(code))
                m_shownCurrencies.append(code);
        }
    } else {
        m_shownCurrencies = defaultCurrencies();
    }

    const auto item = defaults.stringValue(islandRowItemKey);
    unreadable(islandRowItemKey, item && IslandRowItem::isReadable(*item));
    m_islandRowItem = IslandRowItem::fromStorage(item);

    const auto plate = defaults.integerValue(provinceKey);
    const bool knownPlate = plate && Province::withPlate(*plate).has_value();
    unreadable(provinceKey, knownPlate);
    m_provincePlate = knownPlate ? *plate : 34;

    const auto announces = defaults.boolValue(announcesPrayerTimesKey);
    unreadable(announcesPrayerTimesKey, announces.has_value());
    m_announcesPrayerTimes = announces.value_or(false);

    const auto prayers = defaults.stringListValue(announcedPrayersKey);
    unreadable(announcedPrayersKey, prayers.has_value());
    if (prayers) {
        for (const QString& name : *prayers) {
            if (const auto prayer = prayerFromString(name))
                m_announcedPrayers.insert(*prayer);
        }
    } else {
        m_announcedPrayers = defaultAnnouncedPrayers();
    }
}

void TurkeySettings::write(const QString& key, const auto& value)
{
    if (m_unreadable.contains(key)) {
        m_defaults.preserveUnreadable(key, QStringLiteral("turkey"));
        m_unreadable.remove(key);
    }
    m_defaults.setValue(key, HubCore::UserDefaults::Value{value});
}

void TurkeySettings::setShownCurrencies(const QStringList& codes)
{
    write(currenciesKey, codes);
    if (codes == m_shownCurrencies)
        return;
    m_shownCurrencies = codes;
    Q_EMIT changed();
}

void TurkeySettings::setIslandRowItem(const IslandRowItem& item)
{
    write(islandRowItemKey, item.storage());
    if (item == m_islandRowItem)
        return;
    m_islandRowItem = item;
    Q_EMIT changed();
}

void TurkeySettings::setProvincePlate(std::int64_t plate)
{
    write(provinceKey, plate);
    if (plate == m_provincePlate)
        return;
    m_provincePlate = plate;
    Q_EMIT changed();
}

void TurkeySettings::setAnnouncesPrayerTimes(bool on)
{
    write(announcesPrayerTimesKey, on);
    if (on == m_announcesPrayerTimes)
        return;
    m_announcesPrayerTimes = on;
    Q_EMIT changed();
}

void TurkeySettings::setAnnouncedPrayers(const std::set<Prayer>& prayers)
{
    write(announcedPrayersKey, prayerNames(prayers));
    if (prayers == m_announcedPrayers)
        return;
    m_announcedPrayers = prayers;
    Q_EMIT changed();
}

void TurkeySettings::setShown(bool shown, const QString& code, const QStringList& order)
{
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
    write(announcedPrayersKey, prayerNames(prayers));
    m_announcedPrayers = prayers;
    // Told whether or not the set changed.
    Q_EMIT changed();
}

} // namespace ModuleTurkey
