/*
 * Runs the calendar module as a whole, from .ics files in a temporary folder through the registry
 * to the rows of the expanded page. The fixture points the folder setting at that directory and
 * has the registry build the module. The one test then enables it, switches a calendar off, adds a
 * file and disables it again. File changes arrive in real time while the module's timers are
 * virtual, so each wait keeps running the scheduler until its condition holds.
 */
#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/CalendarModule.h>
#include <ModuleCalendar/Views/CalendarExpandedView.h>
#include <ModuleCalendar/Views/CalendarSettingsView.h>
#include <ModuleCalendar/Views/CalendarToggleRow.h>
#include <ModuleCalendar/Views/EventRow.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/TestServices.h>

#include <HubCore/Permissions/CalendarFolder.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace ModuleCalendar;

namespace {

// Creates missing parent folders first. A failed open ends only this helper, not the calling test,
// because ASSERT_TRUE returns from the function it stands in.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds a calendar file with one half-hour event. The uid is also the summary, so rows can be
// recognised by title.
QByteArray eventFile(const QByteArray& uid, const QDateTime& start)
{
    const auto stamp = [](const QDateTime& at) {
        // Converted to UTC and marked with Z, so the local start time survives without a time zone
        // block in the file.
        return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid
           + "\r\nDTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(start.addSecs(1800))
           + "\r\nURL:https://zoom.us/j/123456789\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

struct ModuleFixture {
    QTemporaryDir root;
    TestSupport::TestServices services;
    // Today, late enough that its events are still ahead and early enough that they stay today.
    QDateTime nine = QDateTime(QDate::currentDate(), QTime(9, 0));
    // Not owned: the registry holds the module, and this pointer is valid only as long as it does.
    CalendarModule* module = nullptr;

    ModuleFixture()
    {
        auto& clock = services.scheduler.manualClock();
        // Takes off what the clock has already counted, so that the wall reads nine o'clock now.
        clock.setWallStart(nine.addMSecs(-static_cast<qint64>(clock.now() * 1000.0)));
        // Set before the registry is made, so the module finds its folder from the beginning.
        services.defaults.setString(HubCore::CalendarFolder::settingKey(), root.path());
        services.permissions.defaults = &services.defaults;
        services.makeRegistry([this](const NotchKit::AppServices& app) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto made = std::make_unique<CalendarModule>(CalendarModule::Environment::live(app));
            module = made.get();
            modules.push_back(std::move(made));
            return modules;
        });
    }

    // The manual scheduler does nothing by itself, so each check of the condition first runs what
    // is due.
    bool settle(const std::function<bool()>& condition)
    {
        return TestSupport::waitUntil([&] {
            services.scheduler.runDue();
            return condition();
        });
    }
};

} // namespace

TEST(CalendarModule, runsThroughTheRegistryOverACalendarFolder)
{
    ModuleFixture f;
    // The second folder level names the calendar: these two files give "work" and "home".
    write(f.root.filePath("acme/work/standup.ics"), eventFile("standup", f.nine.addSecs(10 * 60)));
    write(f.root.filePath("acme/home/dentist.ics"), eventFile("dentist", f.nine.addSecs(3 * 3600)));
    ASSERT_NE(f.module, nullptr);
    EXPECT_EQ(f.module->id(), "calendar");
    EXPECT_EQ(f.module->requiredPermissions(), QList<HubCore::HubPermission>{HubCore::HubPermission::calendars});
    // Before it is enabled the module has no events, so it offers neither an indicator nor a
    // compact view.
    EXPECT_FALSE(f.module->showsCompactIndicator());
    EXPECT_EQ(f.module->compactView(nullptr), nullptr);

    QSignalSpy indicator(f.module, &HubCore::HubModule::compactIndicatorChanged);
    bool started = false;
    f.services.registry->setEnabled(true, QStringLiteral("calendar"));
    f.services.registry->waitUntilReady(QStringLiteral("calendar"), [&] { started = true; });
    ASSERT_TRUE(f.settle([&] { return started; }));

    std::unique_ptr<QWidget> page(f.module->expandedView(nullptr));
    auto* calendarPage = qobject_cast<CalendarExpandedView*>(page.get());
    ASSERT_NE(calendarPage, nullptr);
    ASSERT_EQ(calendarPage->rows().size(), 2);
    EXPECT_EQ(calendarPage->rows()[0]->event().title, "standup");
    // Standup starts at 9:10, ten minutes ahead.
    EXPECT_TRUE(f.module->showsCompactIndicator());
    EXPECT_GE(indicator.count(), 1);
    std::unique_ptr<QWidget> compact(f.module->compactView(nullptr));
    EXPECT_NE(compact, nullptr);

    // Turning the home calendar off hides its event after the reload.
    std::unique_ptr<QWidget> settingsPage(f.module->settingsView(nullptr));
    auto* settings = qobject_cast<CalendarSettingsView*>(settingsPage.get());
    ASSERT_NE(settings, nullptr);
    CalendarToggleRow* home = nullptr;
    for (CalendarToggleRow* row : settings->calendarRows())
        if (row->calendar().title == "home")
            home = row;
    ASSERT_NE(home, nullptr);
    home->toggle()->click();
    ASSERT_TRUE(f.settle([&] { return calendarPage->rows().size() == 1; }));
    EXPECT_EQ(calendarPage->rows()[0]->event().title, "standup");

    // A new file shows once the folder's change has settled.
    write(f.root.filePath("acme/work/review.ics"), eventFile("review", f.nine.addSecs(2 * 3600)));
    ASSERT_TRUE(f.settle([&] {
        // Virtual time has to move too, or the delay after a folder change would never run out.
        f.services.scheduler.advance(0.1);
        return calendarPage->rows().size() == 2;
    }));
    // Review at 11:00 comes after standup at 9:10; dentist stays hidden with its calendar.
    EXPECT_EQ(calendarPage->rows()[1]->event().title, "review");

    bool stopped = false;
    f.services.registry->setEnabled(false, QStringLiteral("calendar"));
    f.services.registry->waitUntilReady(QStringLiteral("calendar"), [&] { stopped = true; });
    ASSERT_TRUE(f.settle([&] { return stopped; }));
    // The page outlives the stop and must empty itself.
    EXPECT_TRUE(calendarPage->rows().isEmpty());
    EXPECT_FALSE(f.module->showsCompactIndicator());
}
