#pragma once

#include <ModuleTurkey/Prayer/Prayer.h>

#include <HubCore/Platform/Scheduler.h>
#include <HubDesign/Components/NotchCard.h>

#include <optional>

class QVBoxLayout;

namespace HubDesign {
class AnimatedNumber;
class OneLineText;
} // namespace HubDesign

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
    PrayerCard(PrayerSchedule& schedule, TurkeySettings& settings, HubCore::Scheduler& scheduler,
               QWidget* parent = nullptr);

    QString titleText() const;
    QString countdownText() const;
    // Name and time of each row, and which row is highlighted (-1 for none).
    QList<QStringList> rowTexts() const { return m_rowTexts; }
    int currentRow() const { return m_currentRow; }
    bool isTicking() const { return m_tick.isPending(); }
    // How much of the highlight a row shows now (0 to 1): the new current row fades in while
    // the one it replaces fades out.
    double highlightOpacity(int row) const;
    HubDesign::AnimatedNumber* highlightAnimation() const { return m_highlight; }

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
    bool m_built = false;
    std::optional<Prayer> m_shownCurrent;
    std::optional<Prayer> m_leavingCurrent;
    HubDesign::AnimatedNumber* m_highlight;
    QList<std::optional<Prayer>> m_rowPrayers;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleTurkey
