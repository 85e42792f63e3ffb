/*
 * Reads the device list through the reader and turns the answers into a sorted list, signals and
 * peeks. Watcher events, timers and panels all lead to requestRead(); the answer returns through
 * ReplyChannel to finishRead(), which applies it and then starts a read for queued reasons or sets
 * the next timer. m_readCancel marks the read in flight, while m_generation and m_readSerial tell
 * its answer from older ones. Slots run inside these steps and may call stop() or start().
 */
#include <ModuleDevices/Monitoring/DeviceMonitor.h>

#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DevicePeeks.h>

#include <HubCore/Logging/HubLog.h>
#include <NotchKit/State/ActivityPosting.h>

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <mutex>
#include <utility>

namespace ModuleDevices {

// Carries a read's answer from whatever thread the reader ends on to the monitor's thread. The
// monitor unhooks itself under the lock when it goes, so an answer never reaches a dead monitor.
struct DeviceMonitor::ReplyChannel {
    std::mutex mutex;
    DeviceMonitor* monitor = nullptr;

    void deliver(DeviceReadResult result, std::uint64_t generation, std::uint64_t serial)
    {
        // The lock is held until the call is posted, so the destructor cannot clear the pointer
        // between the check and its use. If the monitor goes after that, Qt discards the queued
        // call with its target.
        const std::lock_guard lock(mutex);
        if (!monitor)
            return;
        DeviceMonitor* target = monitor;
        // Queued even when the reader answers on the monitor's own thread, so finishRead() does
        // not run inside requestRead().
        QMetaObject::invokeMethod(
            target,
            [target, result = std::move(result), generation, serial]() mutable {
                target->finishRead(std::move(result), generation, serial);
            },
            Qt::QueuedConnection);
    }
};

DeviceMonitor::DeviceMonitor(DevicesSettings& settings, Environment environment, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_environment(environment)
    , m_channel(std::make_shared<ReplyChannel>())
{
    // The four pointers are used later without null checks, and Q_ASSERT tests them only in builds
    // that keep assertions.
    Q_ASSERT(m_environment.reader && m_environment.watcher && m_environment.poster && m_environment.scheduler);
    m_channel->monitor = this;
}

DeviceMonitor::~DeviceMonitor()
{
    {
        // A reader's callback shares ownership of the channel and may outlive the monitor, so the
        // pointer is cleared first, under the same lock that deliver() takes.
        const std::lock_guard lock(m_channel->mutex);
        m_channel->monitor = nullptr;
    }
    if (m_readCancel)
        m_readCancel->cancel();
    if (m_isRunning)
        m_environment.watcher->stop();
}

void DeviceMonitor::start()
{
    if (m_isRunning)
        return;
    m_isRunning = true;
    ++m_generation;
    Q_EMIT stateChanged();
    // The guard turns an event into a no-op if the watcher still holds this handler after the
    // monitor is gone.
    m_environment.watcher->start([guard = QPointer<DeviceMonitor>(this)](DeviceWatchEvent event) {
        if (guard)
            guard->handle(event);
    });
    requestRead(ReadReason::start);
}

void DeviceMonitor::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    // Raised before the read is cancelled: whatever the reader still answers, finishRead() drops
    // it as belonging to an earlier start.
    ++m_generation;
    m_environment.watcher->stop();

    if (m_readCancel)
        m_readCancel->cancel();
    m_readCancel.reset();
    m_readReasons.clear();
    m_settleTask.reset();
    m_refreshTask.reset();
    m_wakeTask.reset();

    m_pendingReasons.clear();
    m_needsFollowUp = false;
    m_isAsleep = false;
    m_quietReconnects.clear();
    // With a fresh detector, the first list after a restart is a baseline again and announces
    // nothing. m_visiblePanels is kept, because pages can stay on screen across a stop.
    m_detector = DeviceChangeDetector();

    setDevices({});
    // The flags are set directly, not through setFlags(), because isRunning has changed and
    // stateChanged() must come even if both flags were false already.
    m_hasRead = false;
    m_readFailed = false;
    Q_EMIT stateChanged();
    m_environment.poster->dismissAll(QString(moduleID));
}

void DeviceMonitor::handle(DeviceWatchEvent event)
{
    if (!m_isRunning)
        return;
    switch (event) {
    case DeviceWatchEvent::devicesChanged:
        // Each change replaces the waiting task, so a burst leads to one read, changeSettle after
        // its last change.
        m_settleTask = m_environment.scheduler->after(m_environment.changeSettle,
                                                      [this] { requestRead(ReadReason::change); });
        break;
    case DeviceWatchEvent::willSleep:
        m_isAsleep = true;
        // The ids are added to those already there, so a second sleep before the reconnect window
        // ends does not forget devices from the first.
        for (const BluetoothDevice& device : m_devices)
            m_quietReconnects.insert(device.id);
        // Drops a wake read still waiting from an earlier wake, since finishing it would end the
        // sleep state too soon.
        m_wakeTask.reset();
        break;
    case DeviceWatchEvent::didWake:
        // Two timers in a row: the first gives the system time before the wake read, the second
        // ends the quiet reconnects. m_isAsleep is not cleared here but when the wake read
        // finishes.
        m_wakeTask = m_environment.scheduler->after(m_environment.wakeGrace, [this] {
            requestRead(ReadReason::wake);
            m_wakeTask = m_environment.scheduler->after(m_environment.wakeReconnectWindow,
                                                        [this] { m_quietReconnects.clear(); });
        });
        break;
    }
}

void DeviceMonitor::requestRead(ReadReason reason)
{
    if (!m_isRunning)
        return;
    if (m_readCancel) {
        // Rhythms never queue behind a read: it schedules the next one when it ends.
        if (reason != ReadReason::refresh && reason != ReadReason::panel)
            m_pendingReasons.insert(reason);
        return;
    }
    // The new read takes over all queued reasons at once: a change and a wake that arrived during
    // the last read share this one.
    m_pendingReasons.insert(reason);
    m_readReasons = std::exchange(m_pendingReasons, {});
    m_refreshTask.reset();
    // Any follow-up owed is covered by this read; apply() decides afresh whether another is
    // needed.
    m_needsFollowUp = false;

    const std::uint64_t serial = ++m_readSerial;
    auto cancel = std::make_shared<DeviceReadCancel>();
    m_readCancel = cancel;
    m_environment.reader->read(std::move(cancel),
                               [channel = m_channel, generation = m_generation, serial](DeviceReadResult result) {
                                   channel->deliver(std::move(result), generation, serial);
                               });
}

void DeviceMonitor::finishRead(DeviceReadResult result, std::uint64_t generation, std::uint64_t serial)
{
    // Only the first answer of the read in flight of this start counts.
    if (generation != m_generation || serial != m_readSerial || !m_readCancel)
        return;
    // Cleared before the answer is applied, so a slot that asks for a read gets a new one at once.
    // scheduleRefresh() below then finds that read in flight and sets no timer.
    m_readCancel.reset();
    const ReadReasons reasons = std::exchange(m_readReasons, {});
    if (!m_isRunning)
        return;

    // Starts from the last outcome, so a cancelled read neither sets nor clears the failure. A
    // failed read leaves the device list as it was.
    bool failed = m_readFailed;
    if (!result) {
        if (result.error().kind == DeviceReadError::Kind::failed) {
            failed = true;
            qCCritical(HubCore::HubLog::logger(QStringLiteral("devices"))).noquote()
                << "Reading Bluetooth devices failed:" << HubCore::HubLog::privateValue(result.error().message);
        }
    } else {
        failed = false;
        apply(std::move(*result), reasons);
        // Whoever heard the events may have stopped or restarted the monitor.
        if (generation != m_generation)
            return;
    }
    setFlags(true, failed);

    // Comes after apply(), so connections and disconnections found by the wake read are still
    // treated as happening during sleep. A wake read that fails ends the sleep state too.
    if (reasons.contains(ReadReason::wake))
        m_isAsleep = false;
    if (!m_pendingReasons.empty())
        requestRead(*m_pendingReasons.begin());
    else
        scheduleRefresh();
}

void DeviceMonitor::apply(std::vector<BluetoothDevice> devices, const ReadReasons& reasons)
{
    // A device listed twice keeps its first entry, so it shows once and its events come once.
    std::vector<BluetoothDevice> connected;
    connected.reserve(devices.size());
    QSet<QString> seen;
    seen.reserve(qsizetype(devices.size()));
    for (BluetoothDevice& device : devices) {
        if (!device.isConnected || seen.contains(device.id))
            continue;
        seen.insert(device.id);
        connected.push_back(std::move(device));
    }
    // Sorted before the detector sees it, because connection events follow the order of the list
    // passed in.
    sortInListingOrder(connected);
    setDevices(connected);

    const std::vector<DeviceEvent> events = m_detector.update(connected);
    const bool connectedWithoutLevels = std::ranges::any_of(events, [](const DeviceEvent& event) {
        const auto* arrival = std::get_if<DeviceConnected>(&event);
        return arrival && arrival->device.battery.readings().empty();
    });
    // A change read that shows no event, or an arrival without battery levels, gets one more look.
    // That read carries followUp rather than change, so by itself it does not ask for another.
    m_needsFollowUp = reasons.contains(ReadReason::change) && (events.empty() || connectedWithoutLevels);
    if (events.empty())
        return;
    announce(events);
    Q_EMIT eventsDetected(events);
}

void DeviceMonitor::announce(const std::vector<DeviceEvent>& events)
{
    // Each event posts its own peek; the centre's merge window decides what stays on screen.
    QSet<QString> announcedConnections;
    for (const DeviceEvent& event : events) {
        if (const auto* arrival = std::get_if<DeviceConnected>(&event)) {
            const QString& id = arrival->device.id;
            // An id in the quiet set silences one connection and is then used up. The skipped
            // device is not counted as announced, so if it is also low its battery peek still
            // comes.
            if (m_isAsleep || m_quietReconnects.contains(id)) {
                m_quietReconnects.remove(id);
                continue;
            }
            if (m_settings.announcesConnections()) {
                announcedConnections.insert(id);
                m_environment.poster->post(DevicePeeks::connected(arrival->device, this));
            }
        } else if (const auto* departure = std::get_if<DeviceDisconnected>(&event)) {
            if (!m_isAsleep && m_settings.announcesDisconnections())
                m_environment.poster->post(DevicePeeks::disconnected(departure->device));
        } else if (const auto* low = std::get_if<DeviceLowBattery>(&event)) {
            // Relies on the detector listing connections before low batteries. With connection
            // peeks switched off the set stays empty, and a device that arrives low gets its
            // battery peek.
            if (m_settings.announcesLowBattery() && !announcedConnections.contains(low->device.id))
                m_environment.poster->post(DevicePeeks::lowBattery(low->device, low->reading));
        }
    }
}

std::optional<DeviceCompactItem> DeviceMonitor::compactItem() const
{
    std::optional<DeviceCompactItem> lowestLow;
    for (const BluetoothDevice& device : m_devices) {
        const std::optional<BatteryReading> lowest = device.battery.lowest();
        if (!lowest || !isLowLevel(lowest->level))
            continue;
        // The strict comparison keeps the first listed device on a tie: with 18, 12 and 12 the
        // second one is shown.
        if (!lowestLow || lowest->level < lowestLow->reading->level)
            lowestLow = DeviceCompactItem{device, lowest};
    }
    if (lowestLow || !m_settings.showsHeadphonesNextToNotch())
        return lowestLow;
    for (const BluetoothDevice& device : m_devices) {
        switch (device.kind) {
        case DeviceKind::airpods:
        case DeviceKind::airpodsPro:
        case DeviceKind::airpodsMax:
        case DeviceKind::headphones: {
            // Stays empty when the headphones report no peek readings; the item is then returned
            // without a level.
            std::optional<BatteryReading> smallest;
            for (const BatteryReading& reading : device.battery.peekReadings())
                if (!smallest || reading.level < smallest->level)
                    smallest = reading;
            return DeviceCompactItem{device, smallest};
        }
        default: break;
        }
    }
    return std::nullopt;
}

void DeviceMonitor::scheduleRefresh()
{
    m_refreshTask.reset();
    if (!m_isRunning || m_readCancel)
        return;
    double delay = 0;
    ReadReason reason = ReadReason::refresh;
    // A follow-up goes before the panel rhythm, and that before the battery rhythm. With no
    // devices and no panel no timer is set, and the next read waits for another trigger.
    if (m_needsFollowUp) {
        delay = m_environment.followUp;
        reason = ReadReason::followUp;
    } else if (m_visiblePanels > 0) {
        delay = m_environment.panelRefresh;
    } else if (m_devices.empty()) {
        return;
    } else {
        delay = m_environment.batteryRefresh;
    }
    m_refreshTask = m_environment.scheduler->after(delay, [this, reason] { requestRead(reason); });
}

std::optional<BluetoothDevice> DeviceMonitor::device(const QString& id) const
{
    const auto found = std::ranges::find(m_devices, id, &BluetoothDevice::id);
    if (found == m_devices.end())
        return std::nullopt;
    return *found;
}

void DeviceMonitor::panelDidAppear()
{
    // Only the step from 0 to 1 asks for a read. If one is in flight the request is dropped, but
    // finishRead() then picks the panel rhythm from this count.
    if (m_visiblePanels++ == 0)
        requestRead(ReadReason::panel);
}

void DeviceMonitor::panelDidDisappear()
{
    // Held at zero, since a negative count would keep the next page from being seen as the first.
    m_visiblePanels = std::max(0, m_visiblePanels - 1);
    scheduleRefresh();
}

void DeviceMonitor::setDevices(std::vector<BluetoothDevice> devices)
{
    if (devices == m_devices)
        return;
    m_devices = std::move(devices);
    Q_EMIT devicesChanged();
}

void DeviceMonitor::setFlags(bool hasRead, bool readFailed)
{
    if (hasRead == m_hasRead && readFailed == m_readFailed)
        return;
    // Both flags are stored before the single signal, so a slot sees them in step.
    m_hasRead = hasRead;
    m_readFailed = readFailed;
    Q_EMIT stateChanged();
}

} // namespace ModuleDevices
