/*
 * Gives page tests a calendar center whose time, store, access answers and opened links are
 * scripted. Building a PageFixture wires the center to the fakes but doesn't start it; a test sets
 * up the source, calls startAndSettle and then advances time. Access answers go through the
 * scheduler, so they arrive when it is run. A free function reads back the texts of a page's
 * labels.
 */
#pragma once

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Models/EventRecord.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeCalendarSource.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QLabel>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <memory>
#include <vector>

// A center on a scripted store in virtual time (UTC days), for the calendar's page tests.
namespace CalendarPageTesting {

// Inline, so that all test files including this header share one constant.
inline const QDateTime dayZero(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());

// Seconds since 1970 of a time on 2 March 2026 (UTC), `days` days on.
inline double wall(int hour, int minute, int second = 0, int days = 0)
{
    return static_cast<double>(dayZero.addDays(days).addSecs(hour * 3600 + minute * 60 + second).toSecsSinceEpoch());
}

// Carries no link; a test that needs one sets `url` on the result. The calendar fields match the
// single calendar that make() puts in the source.
inline ModuleCalendar::EventRecord record(const QString& id, double start, double length = 1800)
{
    ModuleCalendar::EventRecord made;
    made.identifier = id;
    made.title = id;
    made.start = start;
    made.end = start + length;
    made.calendarID = QStringLiteral("work");
    made.calendarTitle = QStringLiteral("Work");
    return made;
}

// The center is declared last and so is destroyed before the fakes it works on.
struct PageFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    std::unique_ptr<ModuleCalendar::CalendarSettings> settings;
    TestSupport::FakeCalendarSource source{scheduler};
    TestSupport::FakeCalendarSystemEvents systemEvents;
    TestSupport::FakeActivityPoster poster;
    // What a status read reports; a test may change it between reads.
    HubCore::PermissionStatus access = HubCore::PermissionStatus::granted;
    // What the user answers when asked.
    HubCore::PermissionStatus accessAfterRequest = HubCore::PermissionStatus::granted;
    int accessRequests = 0;
    int privacyOpens = 0;
    std::vector<QUrl> opened;
    std::vector<std::unique_ptr<HubCore::ScheduledTask>> answers;
    std::unique_ptr<ModuleCalendar::CalendarCenter> center;

    explicit PageFixture(double startWall = wall(9, 0)) { make(startWall); }

    // The order matters: the settings must exist and the wall time must be set before the center
    // is built on them.
    void make(double startWall)
    {
        settings = std::make_unique<ModuleCalendar::CalendarSettings>(defaults);
        source.calendarList = {{QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("Acme"), std::nullopt}};
        setWall(startWall);
        ModuleCalendar::CalendarCenter::Environment environment;
        environment.now = [this] { return nowWall(); };
        environment.calendar = [] { return ModuleCalendar::DayCalendar(QTimeZone::utc()); };
        environment.openURL = [this](const QUrl& url) { opened.push_back(url); };
        environment.accessStatus = [this](QObject* context, ModuleCalendar::CalendarCenter::StatusHandler done) {
            answer(context, std::move(done));
        };
        environment.requestAccess = [this](QObject* context, ModuleCalendar::CalendarCenter::StatusHandler done) {
            ++accessRequests;
            // Changed before answering, because answer() copies the status at the time of the
            // call. Later status reads then agree with what the user chose.
            access = accessAfterRequest;
            answer(context, std::move(done));
        };
        environment.openPrivacySettings = [this] { ++privacyOpens; };
        center = std::make_unique<ModuleCalendar::CalendarCenter>(source, *settings, poster, systemEvents, scheduler,
                                                                  environment);
    }

    void answer(QObject* context, ModuleCalendar::CalendarCenter::StatusHandler done)
    {
        // Queued with no delay, and dropped if the context is gone by the time it runs.
        auto task = std::make_unique<HubCore::ScheduledTask>();
        *task = scheduler.after(0, [guard = QPointer<QObject>(context), done = std::move(done), status = access] {
            if (guard)
                done(status);
        });
        answers.push_back(std::move(task));
    }

    double nowWall() const { return static_cast<double>(scheduler.clock().wallNow().toMSecsSinceEpoch()) / 1000.0; }
    void setWall(double instant)
    {
        // Shifts the wall clock's starting point by the time already elapsed, so the continuous
        // clock and its timers stay as they are.
        auto& clock = scheduler.manualClock();
        clock.setWallStart(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>((instant - clock.now()) * 1000.0), QTimeZone::utc()));
    }
    void settle()
    {
        // An answer can queue further work that is due at once, so several turns are run. The
        // fixed number ends the loop even if some task keeps queueing itself.
        for (int turn = 0; turn < 8; ++turn)
            scheduler.runDue();
    }
    void advance(double seconds)
    {
        scheduler.advance(seconds);
        settle();
    }
    void startAndSettle()
    {
        center->start();
        settle();
    }
};

// Every label text below `root`, in tree order.
inline QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    // The search goes through all levels. isHidden() tells whether the label itself was hidden, so
    // this works on a page that was never shown, but a label inside a hidden parent is still
    // listed.
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (!label->isHidden())
            texts.append(label->text());
    return texts;
}

} // namespace CalendarPageTesting
