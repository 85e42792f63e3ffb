#pragma once

#include <NotchKit/SystemEvents/DeviceUsage.h>
#include <NotchKit/Views/DeviceUsagePeekView.h>

#include <HubCore/Platform/Scheduler.h>

#include <QString>
#include <QStringList>

namespace NotchKit {

class ActivityPosting;

// Turns device usage into peeks: a device coming on is announced once it has stayed on for the
// settle, one going off at once. A device that goes off before its start was announced gets no
// peek at all. Main thread.
class DeviceUsageAnnouncer final {
public:
    static inline const QString moduleID = QStringLiteral("system.deviceUsage");

    // `poster` and `scheduler` must outlive the announcer.
    DeviceUsageAnnouncer(ActivityPosting& poster, HubCore::Scheduler& scheduler, double settle);

    DeviceUsageAnnouncer(const DeviceUsageAnnouncer&) = delete;
    DeviceUsageAnnouncer& operator=(const DeviceUsageAnnouncer&) = delete;

    const DeviceUsage& usage() const { return m_usage; }
    bool isSuspended() const { return m_isSuspended; }
    // Around sleep, set by the coordinator: while suspended no start is announced; on leaving,
    // what is on now counts as announced, so nothing that changed meanwhile gets a peek.
    void setSuspended(bool suspended);

    void update(const DeviceUsage& usage);
    // Forgets the usage and removes this announcer's peeks from the island; the suspended mark stays.
    void reset();

private:
    using Device = DeviceUsagePeekView::Device;

    void announceStarts();
    void post(Device device, bool isOn, const QStringList& apps);

    ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    double m_settle;
    DeviceUsage m_usage;
    bool m_announcedCamera = false;
    bool m_announcedMicrophone = false;
    HubCore::ScheduledTask m_settleTask;
    bool m_isSuspended = false;
};

} // namespace NotchKit
