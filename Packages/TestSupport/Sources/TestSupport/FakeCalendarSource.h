#pragma once

// Header only: TestSupport itself does not link ModuleCalendar; the tests that include this do.

#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Store/CalendarSource.h>

#include <HubCore/Platform/Scheduler.h>

#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace TestSupport {

// A calendar store with scripted contents, answering each call after a scripted delay on the
// test's scheduler (virtual time; zero is the next turn). Calls are recorded by name in order.
class FakeCalendarSource final : public ModuleCalendar::CalendarSource {
public:
    explicit FakeCalendarSource(HubCore::Scheduler& scheduler) : m_scheduler(scheduler) {}

    QList<ModuleCalendar::CalendarInfo> calendarList;
    // Answered when they overlap the range asked for and are in a calendar asked for.
    QList<ModuleCalendar::EventRecord> records;
    HubCore::PermissionStatus remindersAccess = HubCore::PermissionStatus::notDetermined;
    // What a request turns the reminders access into.
    HubCore::PermissionStatus remindersAfterRequest = HubCore::PermissionStatus::granted;
    QList<ModuleCalendar::ReminderItem> reminderItems;
    QList<ModuleCalendar::SkippedItem> skipped;
    // Seconds before each operation ("reset", "calendars", "skippedItems", "events", "remindersStatus",
    // "requestRemindersAccess", "reminders") answers; 0 when not named.
    std::map<QString, double> delays;
    QStringList calls;
    std::vector<ModuleCalendar::CalendarSchedule::DateRange> rangesAsked;

    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    void reset(QObject* context, std::function<void()> done) override
    {
        answer(QStringLiteral("reset"), context, [done] { done(); });
    }
    void calendars(QObject* context, Answer<QList<ModuleCalendar::CalendarInfo>> done) override
    {
        answer(QStringLiteral("calendars"), context, [done, list = calendarList] { done(list); });
    }
    void skippedItems(QObject* context, Answer<QList<ModuleCalendar::SkippedItem>> done) override
    {
        answer(QStringLiteral("skippedItems"), context, [done, list = skipped] { done(list); });
    }
    void events(const ModuleCalendar::CalendarSchedule::DateRange& range, const QSet<QString>& calendarIDs,
                QObject* context, Answer<QList<ModuleCalendar::EventRecord>> done) override
    {
        rangesAsked.push_back(range);
        QList<ModuleCalendar::EventRecord> found;
        for (const auto& record : records)
            if (calendarIDs.contains(record.calendarID) && record.start < range.upper
                && (record.end > range.lower || (record.end == record.start && record.start >= range.lower)))
                found.append(record);
        answer(QStringLiteral("events"), context, [done, found] { done(found); });
    }
    void remindersStatus(QObject* context, Answer<HubCore::PermissionStatus> done) override
    {
        answer(QStringLiteral("remindersStatus"), context, [done, status = remindersAccess] { done(status); });
    }
    void requestRemindersAccess(QObject* context, Answer<HubCore::PermissionStatus> done) override
    {
        remindersAccess = remindersAfterRequest;
        answer(QStringLiteral("requestRemindersAccess"), context, [done, status = remindersAccess] { done(status); });
    }
    void reminders(double dueBefore, QObject* context, Answer<QList<ModuleCalendar::ReminderItem>> done) override
    {
        QList<ModuleCalendar::ReminderItem> found;
        if (remindersAccess == HubCore::PermissionStatus::granted)
            for (const auto& item : reminderItems)
                if (item.due < dueBefore)
                    found.append(item);
        answer(QStringLiteral("reminders"), context, [done, found] { done(found); });
    }

    // Answers still on their way.
    int pendingAnswers() const
    {
        int pending = 0;
        for (const auto& task : m_answers)
            pending += task->isPending() ? 1 : 0;
        return pending;
    }

private:
    void answer(const QString& call, QObject* context, std::function<void()> deliver)
    {
        calls.append(call);
        const auto delay = delays.find(call);
        auto task = std::make_unique<HubCore::ScheduledTask>();
        *task = m_scheduler.after(delay == delays.end() ? 0.0 : delay->second,
                                  [guard = QPointer<QObject>(context), hadContext = context != nullptr, deliver] {
                                      if (!hadContext || guard)
                                          deliver();
                                  });
        m_answers.push_back(std::move(task));
    }

    HubCore::Scheduler& m_scheduler;
    std::vector<std::unique_ptr<HubCore::ScheduledTask>> m_answers;
};

// System events the test speaks for; counts what is listening.
class FakeCalendarSystemEvents final : public ModuleCalendar::CalendarSystemEvents {
public:
    void start() override
    {
        isStarted = true;
        ++starts;
    }
    void stop() override { isStarted = false; }

    void changeStore() { Q_EMIT storeChanged(); }
    void wake() { Q_EMIT didWake(); }
    void setClock() { Q_EMIT clockSet(); }
    void changeZone() { Q_EMIT timeZoneChanged(); }
    void changeDay() { Q_EMIT dayChanged(); }

    int observers() const
    {
        return receivers(SIGNAL(storeChanged())) + receivers(SIGNAL(didWake())) + receivers(SIGNAL(clockSet()))
               + receivers(SIGNAL(timeZoneChanged())) + receivers(SIGNAL(dayChanged()));
    }

    bool isStarted = false;
    int starts = 0;
};

} // namespace TestSupport
