/*
 * Posts a peek when the camera or microphone starts or stops being used. update stores the latest
 * usage, posts stops at once and leaves starts to announceStarts after the settle delay, so a use
 * that ends sooner goes unannounced. The two announced flags hold what counts as already told and
 * keep a repeated update from posting twice.
 */
#include <NotchKit/SystemEvents/DeviceUsageAnnouncer.h>

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QUuid>

namespace NotchKit {

DeviceUsageAnnouncer::DeviceUsageAnnouncer(ActivityPosting& poster, HubCore::Scheduler& scheduler, double settle)
    : m_poster(poster)
    , m_scheduler(scheduler)
    , m_settle(settle)
{
}

void DeviceUsageAnnouncer::setSuspended(bool suspended)
{
    m_isSuspended = suspended;
    if (suspended) {
        m_settleTask.reset();
        return;
    }
    // Devices already running on resume count as announced, so they get no late start peek, only
    // one when they stop.
    m_announcedCamera = m_usage.cameraInUse;
    m_announcedMicrophone = m_usage.microphoneInUse;
}

void DeviceUsageAnnouncer::update(const DeviceUsage& usage)
{
    m_usage = usage;
    if (!m_usage.cameraInUse && m_announcedCamera) {
        m_announcedCamera = false;
        post(Device::camera, false, {});
    }
    if (!m_usage.microphoneInUse && m_announcedMicrophone) {
        m_announcedMicrophone = false;
        post(Device::microphone, false, {});
    }
    const bool newlyInUse = (m_usage.cameraInUse && !m_announcedCamera)
                            || (m_usage.microphoneInUse && !m_announcedMicrophone);
    // A task scheduled for a use that has since ended may still be pending here; announceStarts
    // checks the usage again and then posts nothing.
    if (!newlyInUse || m_isSuspended)
        return;
    m_settleTask = m_scheduler.after(m_settle, [this] { announceStarts(); });
}

void DeviceUsageAnnouncer::announceStarts()
{
    if (m_usage.cameraInUse && !m_announcedCamera) {
        m_announcedCamera = true;
        post(Device::camera, true, {});
    }
    if (m_usage.microphoneInUse && !m_announcedMicrophone) {
        m_announcedMicrophone = true;
        // The names come from the latest update, not from the one that scheduled the task.
        post(Device::microphone, true, m_usage.microphoneApps);
    }
}

void DeviceUsageAnnouncer::reset()
{
    // The flags are cleared directly rather than through update, so no stop peeks are posted.
    m_settleTask.reset();
    m_usage = DeviceUsage();
    m_announcedCamera = false;
    m_announcedMicrophone = false;
    m_poster.dismissAll(moduleID);
}

void DeviceUsageAnnouncer::post(Device device, bool isOn, const QStringList& apps)
{
    // The view factory captures its values by copy, so it does not depend on the apps reference
    // after this call.
    m_poster.post(NotchActivity(
        QUuid::createUuid(), moduleID, isOn ? NotchActivity::Priority::normal : NotchActivity::Priority::low,
        NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationNormal), NotchActivity::Style::standard,
        DeviceUsagePeekView::titleText(device), DeviceUsagePeekView::detailText(isOn, apps), std::nullopt, false, false,
        {}, [device, isOn, apps](QWidget* parent) -> QWidget* {
            return new DeviceUsagePeekView(device, isOn, apps, parent);
        }));
}

} // namespace NotchKit
