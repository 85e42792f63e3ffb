#pragma once

#include <ModuleTurkey/Models/IslandRowItem.h>
#include <ModuleTurkey/Prayer/Prayer.h>

#include <HubCore/Platform/Setting.h>

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <set>

namespace ModuleTurkey {

// The module's stored choices. Each key is read once, at creation; a missing or unusable value
// reads as its default. Every assignment writes its key, also an unchanged value; `changed()`
// only follows real changes. A value that could not be read is kept under "<key>.unreadable"
// before the first write over it. Main thread.
class TurkeySettings : public QObject {
    Q_OBJECT
public:
    static inline const QString currenciesKey = QStringLiteral("turkey.currencies");
    static inline const QString islandRowItemKey = QStringLiteral("turkey.islandRowItem");
    static inline const QString provinceKey = QStringLiteral("turkey.province");
    static inline const QString announcesPrayerTimesKey = QStringLiteral("turkey.announcesPrayerTimes");
    static inline const QString announcedPrayersKey = QStringLiteral("turkey.announcedPrayers");

    static QStringList defaultCurrencies();
    static std::set<Prayer> defaultAnnouncedPrayers();

    // `defaults` must outlive the settings.
    explicit TurkeySettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const QStringList& shownCurrencies() const { return m_shownCurrencies; }
    const IslandRowItem& islandRowItem() const { return m_islandRowItem; }
    std::int64_t provincePlate() const { return m_provincePlate; }
    bool announcesPrayerTimes() const { return m_announcesPrayerTimes; }
    const std::set<Prayer>& announcedPrayers() const { return m_announcedPrayers; }

    void setShownCurrencies(const QStringList& codes);
    void setIslandRowItem(const IslandRowItem& item);
    void setProvincePlate(std::int64_t plate);
    void setAnnouncesPrayerTimes(bool on);
    void setAnnouncedPrayers(const std::set<Prayer>& prayers);

    // Shows or hides `code`; the list follows `order`, then the codes `order` lacks, sorted.
    void setShown(bool shown, const QString& code, const QStringList& order);
    void setAnnounced(bool on, Prayer prayer);

Q_SIGNALS:
    void changed();

private:
    HubCore::Setting<QStringList> m_currencies;
    HubCore::Setting<QString> m_islandRowItemSetting;
    HubCore::Setting<std::int64_t> m_province;
    HubCore::Setting<bool> m_announcesPrayerTimesSetting;
    HubCore::Setting<QStringList> m_announcedPrayersSetting;
    QStringList m_shownCurrencies;
    IslandRowItem m_islandRowItem;
    std::int64_t m_provincePlate = 34;
    bool m_announcesPrayerTimes = false;
    std::set<Prayer> m_announcedPrayers;
};

} // namespace ModuleTurkey
