#pragma once

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/ActivityQueue.h>
#include <NotchKit/State/SystemNotifying.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace NotchKit {

// The one place activities arrive. Each post is dropped (Focus), queued for the island,
// sent as a system notification, or both; the queue's head is the current activity, shown
// until its time runs out, it is dismissed or acted on, or something more important arrives.
// Main thread only; every delay runs on the given scheduler's continuous clock.
class ActivityCenter final : public QObject, public ActivityPosting {
    Q_OBJECT
public:
    using DeliveryFilter = std::function<bool(const QString& moduleID)>;
    using FocusFilter = std::function<bool(const NotchActivity& activity)>;

    ActivityCenter(HubCore::Scheduler& scheduler, double mergeWindow, QObject* parent = nullptr);
    ~ActivityCenter() override;

    const std::optional<NotchActivity>& current() const { return m_current; }
    // Queued entries, the current activity included.
    std::size_t pendingCount() const { return m_queue.count(); }

    // May this module's activities show in the island? Not asked for requested or feedback
    // activities. Answers true until set.
    void setAllowsNotchDelivery(DeliveryFilter filter) { m_allowsNotchDelivery = std::move(filter); }
    // May this activity show at all under the current Focus level? Asked on every post.
    void setAllowsDuringFocus(FocusFilter filter) { m_allowsDuringFocus = std::move(filter); }
    void setSystemNotifier(std::shared_ptr<SystemNotifying> notifier) { m_systemNotifier = std::move(notifier); }
    const std::shared_ptr<SystemNotifying>& systemNotifier() const { return m_systemNotifier; }

    void post(const NotchActivity& activity) override;
    void dismiss(const QUuid& id) override;
    void dismissAll(const QString& moduleID) override;
    bool renew(const QUuid& id) override;

    // The island's click on a peek: the activity ends first, then its action runs, so whatever
    // the action posts queues behind an island that no longer shows it.
    void performAction(const QUuid& id);
    // The pointer resting on the peek holds its countdown; resuming counts what was left.
    void pauseCurrent();
    void resumeCurrent();

Q_SIGNALS:
    void currentChanged();

private:
    struct Delivery {
        std::shared_ptr<SystemNotifying> notifier;
        QString title;
        std::optional<QString> message;
        QString identifier;
    };

    void synchronise();
    void startCountdown();
    void deliverPending();
    double secondsSinceReference() const;

    HubCore::Scheduler& m_scheduler;
    const double m_mergeWindow;
    // Arrival times are kept relative to this instant so they stay small and exact.
    const double m_referenceInstant;

    std::optional<NotchActivity> m_current;
    DeliveryFilter m_allowsNotchDelivery;
    FocusFilter m_allowsDuringFocus;
    std::shared_ptr<SystemNotifying> m_systemNotifier;
    ActivityQueue m_queue;

    HubCore::ScheduledTask m_expiryTask;
    // Time left when the countdown is not running, or left when it last started.
    std::optional<double> m_remaining;
    std::optional<double> m_runningSince;
    bool m_isPaused = false;

    std::vector<Delivery> m_pendingDeliveries;
    HubCore::ScheduledTask m_deliveryTask;
};

} // namespace NotchKit
