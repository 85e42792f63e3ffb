#pragma once

#include <QWidget>

namespace HubCore {
class Scheduler;
}

namespace ModuleTurkey {

class PrayerCard;
class PrayerSchedule;
class RatesCard;
class RatesStore;
class TurkeySettings;

// The module's island page: the rates card beside the prayer card. Every showing tells the
// store, which fetches when the rates are missing or an hour old.
class TurkeyExpandedView : public QWidget {
    Q_OBJECT
public:
    TurkeyExpandedView(RatesStore& rates, PrayerSchedule& schedule, TurkeySettings& settings,
                       HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    RatesCard* ratesCard() const { return m_ratesCard; }
    PrayerCard* prayerCard() const { return m_prayerCard; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    RatesStore& m_rates;
    RatesCard* m_ratesCard;
    PrayerCard* m_prayerCard;
};

} // namespace ModuleTurkey
