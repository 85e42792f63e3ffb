/*
 * Compares each new network state with the one before it and posts a peek for a lasting loss and
 * another for the return from it. A drop starts a timer in update(), and only when it runs out
 * with the network still offline is the loss posted and remembered. The return peek depends on
 * that memory, so an outage shorter than the grace passes in silence. suspend() clears all pending
 * work while update() keeps recording states, which lets resume() judge the latest one.
 */
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/Views/NetworkPeekView.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QUuid>

namespace NotchKit {

namespace {

std::optional<QString> linkName(std::optional<NetworkState::Link> link)
{
    if (!link)
        return std::nullopt;
    return name(*link);
}

} // namespace

NetworkAnnouncer::NetworkAnnouncer(ActivityPosting& poster, HubCore::Scheduler& scheduler, double lossGrace)
    : m_poster(poster)
    , m_scheduler(scheduler)
    , m_lossGrace(lossGrace)
{
}

void NetworkAnnouncer::update(const NetworkState& state)
{
    const std::optional<NetworkState> previous = m_current;
    m_current = state;
    // Kept across the outage, because the offline state may name no link and the loss peek still
    // has to say which one went.
    if (state.isLinkUp && state.link)
        m_lastLink = state.link;
    // The state is stored before this return, so resume() sees what changed during the suspension.
    if (!previous || m_isSuspended)
        return;

    if (previous->isOnline) {
        if (!state.isOnline) {
            m_offlineSince = m_scheduler.clock().now();
            scheduleLoss();
        }
        return;
    }
    if (state.isOnline) {
        m_pendingLoss.reset();
        // Both are set only after an announced loss. With a grace of 5, a drop at 100 and a return
        // at 103 post nothing; a return at 130 reports 30, counted from the drop and not from the
        // peek at 105.
        if (m_announcedLoss && m_offlineSince)
            announceRestored(state.link, *m_announcedLoss, m_scheduler.clock().now() - *m_offlineSince);
        m_announcedLoss.reset();
        m_offlineSince.reset();
        return;
    }
    // Still offline: a link that drops under an announced internet loss makes it a lost link.
    if (!state.isLinkUp && m_announcedLoss == Loss::internet)
        m_announcedLoss = Loss::link;
}

void NetworkAnnouncer::suspend()
{
    m_isSuspended = true;
    m_pendingLoss.reset();
    m_announcedLoss.reset();
    m_offlineSince.reset();
}

void NetworkAnnouncer::resume()
{
    if (!m_isSuspended)
        return;
    m_isSuspended = false;
    if (m_current && !m_current->isOnline) {
        // The outage counts from here, so the time spent suspended is left out of the length
        // reported later.
        m_offlineSince = m_scheduler.clock().now();
        announceLoss();
    }
}

void NetworkAnnouncer::reset()
{
    m_pendingLoss.reset();
    m_current.reset();
    m_lastLink.reset();
    m_offlineSince.reset();
    m_announcedLoss.reset();
    m_isSuspended = false;
}

void NetworkAnnouncer::scheduleLoss()
{
    // The task is cancelled with the announcer, so the callback never outlives it.
    m_pendingLoss = m_scheduler.after(m_lossGrace, [this] {
        m_pendingLoss = HubCore::ScheduledTask();
        if (m_current && !m_current->isOnline)
            announceLoss();
    });
}

void NetworkAnnouncer::announceLoss()
{
    // Judged when the peek is posted, not at the drop: a link that went down during the grace
    // counts as a lost link.
    const Loss loss = m_current && m_current->isLinkUp ? Loss::internet : Loss::link;
    m_announcedLoss = loss;
    const NetworkPeekView::Event event = NetworkPeekView::Lost{m_lastLink, loss};
    m_poster.post(NotchActivity(QUuid::createUuid(), QString::fromLatin1(moduleID), NotchActivity::Priority::high,
                                NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationHigh),
                                NotchActivity::Style::standard, NetworkPeekView::title(true, loss),
                                linkName(m_lastLink), HubDesign::HubStatus::critical, false, false, {},
                                [event](QWidget* parent) { return new NetworkPeekView(event, parent); }));
}

void NetworkAnnouncer::announceRestored(std::optional<NetworkState::Link> link, Loss loss, double after)
{
    const NetworkPeekView::Event event = NetworkPeekView::Restored{link, loss, after};
    m_poster.post(NotchActivity(QUuid::createUuid(), QString::fromLatin1(moduleID), NotchActivity::Priority::normal,
                                NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationNormal),
                                NotchActivity::Style::standard, NetworkPeekView::title(false, loss), linkName(link),
                                HubDesign::HubStatus::ok, false, false, {},
                                [event](QWidget* parent) { return new NetworkPeekView(event, parent); }));
}

} // namespace NotchKit
