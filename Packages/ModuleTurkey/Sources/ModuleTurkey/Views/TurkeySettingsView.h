#pragma once

#include <ModuleTurkey/Models/IslandRowItem.h>
#include <ModuleTurkey/Prayer/Prayer.h>

#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;

namespace HubDesign {
class SettingsSection;
}

namespace ModuleTurkey {

class PrayerSchedule;
class ProvincePicker;
class RatesStore;
class TurkeySettings;

// The module's settings: shown currencies, the strip item, the province and the prayer notices.
// Every control writes through the settings; the page keeps no state of its own.
class TurkeySettingsView : public QWidget {
    Q_OBJECT
public:
    // The codes offered while no bulletin is cached.
    static const QStringList& fixedCodes();

    TurkeySettingsView(TurkeySettings& settings, RatesStore& rates, PrayerSchedule& schedule,
                       QWidget* parent = nullptr);

    // The codes offered now: the bulletin's in its order, else the fixed list.
    QStringList offeredCodes() const;
    // The codes of the strip item's choices between "Nothing" and "Next prayer time".
    QStringList islandRowCodes() const;
    // A currency's name in a row.
    QString currencyName(const QString& code) const;

    QList<HubDesign::SettingsSection*> sections() const { return m_sections; }
    QCheckBox* currencyToggle(const QString& code) const { return m_currencyToggles.value(code); }
    QComboBox* islandRowPicker() const { return m_islandRow; }
    ProvincePicker* provincePicker() const { return m_province; }
    QCheckBox* announcesToggle() const { return m_announces; }
    QCheckBox* prayerToggle(Prayer prayer) const { return m_prayerToggles.value(int(prayer)); }

private:
    void rebuildCurrencies();
    void rebuildIslandRow();
    void updateStates();

    TurkeySettings& m_settings;
    RatesStore& m_rates;
    PrayerSchedule& m_schedule;
    QList<HubDesign::SettingsSection*> m_sections;
    QWidget* m_currencyRows = nullptr;
    QMap<QString, QCheckBox*> m_currencyToggles;
    QComboBox* m_islandRow = nullptr;
    QList<IslandRowItem> m_islandRowItems;
    ProvincePicker* m_province = nullptr;
    QCheckBox* m_announces = nullptr;
    QMap<int, QCheckBox*> m_prayerToggles;
};

} // namespace ModuleTurkey
