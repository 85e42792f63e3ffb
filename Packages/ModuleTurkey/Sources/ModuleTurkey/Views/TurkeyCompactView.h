#pragma once

#include <ModuleTurkey/Models/IslandRowItem.h>

#include <QWidget>

namespace HubDesign {
class OneLineText;
}

namespace ModuleTurkey {

class PrayerSchedule;
class RatesStore;
class TurkeySettings;

// The module's item in the island's strip: a currency's selling rate or the next prayer.
class TurkeyCompactView : public QWidget {
    Q_OBJECT
public:
    TurkeyCompactView(TurkeySettings& settings, RatesStore& rates, PrayerSchedule& schedule, QWidget* parent = nullptr);

    // Whether `item` has anything to show with the store's current bulletin.
    static bool hasContent(const IslandRowItem& item, const RatesStore& rates);
    // The texts shown, left to right (the symbol as its name).
    QStringList texts() const { return m_texts; }

private:
    void rebuild();

    TurkeySettings& m_settings;
    RatesStore& m_rates;
    PrayerSchedule& m_schedule;
    QStringList m_texts;
};

} // namespace ModuleTurkey
