/*
 * Compares each battery state with the one before it and posts a peek when the plug has changed.
 * The latest state is kept apart from the plug memory: the first serves the peek's view through
 * battery() and changed(), the second only decides whether to announce. Both are forgotten
 * together when a reading has no battery or on reset.
 */
#include <NotchKit/SystemEvents/PowerAnnouncer.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/Views/PowerPeekView.h>

#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <utility>

namespace NotchKit {

PowerAnnouncer::PowerAnnouncer(ActivityPosting& poster, QObject* parent) : QObject(parent), m_poster(poster) {}

void PowerAnnouncer::update(const std::optional<BatteryState>& state)
{
    if (!state) {
        // A reading without a battery: the next one with a battery counts as a first state.
        m_wasPluggedIn.reset();
        if (m_battery) {
            m_battery.reset();
            Q_EMIT changed();
        }
        return;
    }
    if (m_battery != state) {
        m_battery = state;
        Q_EMIT changed();
    }
    // Stored even while suspended, so a plug change during sleep is absorbed rather than announced
    // late: false before, true while suspended, then true again after the wake compares equal and
    // stays quiet.
    const std::optional<bool> previous = std::exchange(m_wasPluggedIn, state->isPluggedIn);
    if (previous && *previous != state->isPluggedIn && !m_isSuspended)
        announce(*state);
}

void PowerAnnouncer::reset()
{
    m_wasPluggedIn.reset();
    if (m_battery) {
        m_battery.reset();
        Q_EMIT changed();
    }
}

NotchActivity PowerAnnouncer::activity(const BatteryState& state)
{
    // Stays empty when plugged in without charging.
    std::optional<HubDesign::HubStatus> status;
    if (state.isCharging)
        status = HubDesign::HubStatus::ok;
    // The view may outlive the announcer inside a peek still on screen; then it draws nothing.
    QPointer<PowerAnnouncer> announcer(this);
    return NotchActivity(QUuid::createUuid(), moduleID, NotchActivity::Priority::normal,
                         NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationNormal),
                         NotchActivity::Style::standard, state.powerTitle(),
                         HubDesign::percentText(state.level, QLocale()), status, false, false, {},
                         [announcer](QWidget* parent) -> QWidget* { return new PowerPeekView(announcer, parent); });
}

void PowerAnnouncer::announce(const BatteryState& state) { m_poster.post(activity(state)); }

} // namespace NotchKit
