#include <NotchKit/Window/FullscreenMonitor.h>

#include <QPointer>

namespace NotchKit {

FullscreenMonitor::FullscreenMonitor(std::unique_ptr<FullscreenSource> source, HubCore::Scheduler& scheduler,
                                     QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_scheduler(scheduler)
{
}

FullscreenMonitor::~FullscreenMonitor() { stop(); }

void FullscreenMonitor::start()
{
    if (m_isStarted)
        return;
    m_isStarted = true;
    // The source may outlive a call into us by a turn of the loop; the guard drops late triggers.
    m_source->startWatching([self = QPointer<FullscreenMonitor>(this)] {
        if (self && self->m_isStarted)
            self->changed();
    });
    recompute();
}

void FullscreenMonitor::stop()
{
    if (!m_isStarted)
        return;
    m_isStarted = false;
    m_source->stopWatching();
    m_followUp.reset();
}

void FullscreenMonitor::changed()
{
    recompute();
    // A new trigger drops the old schedule and starts one from its own moment.
    m_followUp.reset();
    scheduleCheck(0, 0);
}

void FullscreenMonitor::scheduleCheck(std::size_t index, double previousDelay)
{
    if (index >= settleChecks.size())
        return;
    const double delay = settleChecks[index];
    m_followUp = m_scheduler.after(delay - previousDelay, [this, index, delay] {
        recompute();
        scheduleCheck(index + 1, delay);
    });
}

void FullscreenMonitor::recompute()
{
    DisplayIDSet covered = FullscreenDetector::coveredDisplays(m_source->currentWindows(), m_source->currentDisplays());
    if (covered == m_fullscreenDisplayIDs)
        return;
    m_fullscreenDisplayIDs = std::move(covered);
    Q_EMIT fullscreenDisplayIDsChanged();
}

} // namespace NotchKit
