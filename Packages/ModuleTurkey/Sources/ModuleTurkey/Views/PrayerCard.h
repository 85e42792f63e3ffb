#pragma once

#include <ModuleTurkey/Prayer/Prayer.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubDesign/Components/NotchCard.h>

class QVBoxLayout;

namespace HubDesign {
class OneLineText;
}

namespace ModuleTurkey {

class PrayerSchedule;
class TurkeySettings;
class TurkeyCardTitle;

// The province, a countdown to the next prayer and the day's six times, the current one
// highlighted. The countdown ticks once a second while the card is on screen only, and stops
// at zero until the schedule moves on.
class PrayerCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    PrayerCard(PrayerSchedule& schedule, TurkeySettings& settings, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    QString titleText() const;
    QString countdownText() const;
    // Name and time of each row, and which row is highlighted (-1 for none).
    QList<QStringList> rowTexts() const { return m_rowTexts; }
    int currentRow() const { return m_currentRow; }
    bool isTicking() const { return m_tick.isPending(); }

    // h:mm:ss of the seconds left, never negative.
    static QString countdown(qint64 seconds);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void updateCountdown();
    void scheduleTick();

    PrayerSchedule& m_schedule;
    TurkeySettings& m_settings;
    HubCore::Scheduler& m_scheduler;
    TurkeyCardTitle* m_title;
    HubDesign::OneLineText* m_countdownPhrase;
    HubDesign::OneLineText* m_countdown;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QList<QStringList> m_rowTexts;
    int m_currentRow = -1;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleTurkey
