/*
 * Checks how calendar settings are read from, held in and written to a defaults store, and how
 * choosing a calendar folder ends in a stored path and a permission status. Each test starts from
 * its own in-memory store, so nothing carries over between them. Values go in either through the
 * store, to test reading when a settings object is built, or through the setters, to test writing
 * and change signals. A second settings object over the same store stands for the next launch.
 */
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Views/CalendarFolderChooser.h>

#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

using ModuleCalendar::CalendarInfo;
using ModuleCalendar::CalendarSettings;

TEST(CalendarSettings, freshInstallReadsTheDefaults)
{
    HubCore::InMemoryDefaults defaults;
    const CalendarSettings settings(defaults);
    EXPECT_TRUE(settings.excludedCalendarIDs().isEmpty());
    EXPECT_EQ(settings.leadMinutes(), 5);
    EXPECT_FALSE(settings.remindsEventsWithoutLink());
    EXPECT_TRUE(settings.showsAllDayEvents());
    EXPECT_FALSE(settings.showsReminders());
    EXPECT_EQ(CalendarSettings::leadChoices(), (QList<int>{1, 5, 10}));
}

TEST(CalendarSettings, readsOnlyStoredValuesOfTheRightKind)
{
    // Only an integer among the choices 1, 5 and 10 is taken. 15, 0 and -3 are the right kind but
    // not choices, while 5.5 and the text "10" are the wrong kind, and all of these fall back to
    // 5.
    const struct {
        const char* name;
        HubCore::UserDefaults::Value lead;
        int expected;
    } rows[] = {
        {"one", std::int64_t(1), 1},       {"ten", std::int64_t(10), 10},     {"fifteen", std::int64_t(15), 5},
        {"zero", std::int64_t(0), 5},      {"negative", std::int64_t(-3), 5}, {"fraction", 5.5, 5},
        {"text", QStringLiteral("10"), 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HubCore::InMemoryDefaults defaults;
        defaults.setValue(CalendarSettings::leadMinutesKey(), row.lead);
        EXPECT_EQ(CalendarSettings(defaults).leadMinutes(), row.expected);
    }

    // Three values of the wrong kind and one right one. The integer 1 does not pass for true and
    // the text "no" does not pass for false, so both settings keep their defaults, and only the
    // real bool is read.
    HubCore::InMemoryDefaults defaults;
    defaults.setString(CalendarSettings::showsAllDayEventsKey(), "no");
    defaults.setInteger(CalendarSettings::showsRemindersKey(), 1);
    defaults.setString(CalendarSettings::excludedCalendarsKey(), "work");
    defaults.setBool(CalendarSettings::remindsEventsWithoutLinkKey(), true);
    CalendarSettings settings(defaults);
    EXPECT_TRUE(settings.showsAllDayEvents());
    EXPECT_FALSE(settings.showsReminders());
    EXPECT_TRUE(settings.excludedCalendarIDs().isEmpty());
    EXPECT_TRUE(settings.remindsEventsWithoutLink());

    SCOPED_TRACE("what could not be read is kept aside before it is written over");
    // Writing over the unreadable "no" may log a warning, so one matching this pattern is allowed
    // first.
    TestSupport::ExpectedMessages expected;
    expected.allowWarning(QRegularExpression("unreadable|could not be read|calendar"));
    settings.setShowsAllDayEvents(false);
    EXPECT_EQ(defaults.stringValue(CalendarSettings::showsAllDayEventsKey() + ".unreadable"), QStringLiteral("no"));
    EXPECT_EQ(defaults.boolValue(CalendarSettings::showsAllDayEventsKey()), false);
}

TEST(CalendarSettings, writesEveryAssignmentAndTellsOnlyOfChanges)
{
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    QSignalSpy reminders(&settings, &CalendarSettings::showsRemindersChanged);
    QSignalSpy lead(&settings, &CalendarSettings::leadMinutesChanged);

    // False is already the default, so this shows that a write happens even without a change while
    // the signal stays silent.
    settings.setShowsReminders(false);
    EXPECT_EQ(defaults.boolValue(CalendarSettings::showsRemindersKey()), false) << "written though unchanged";
    EXPECT_EQ(reminders.count(), 0);
    settings.setShowsReminders(true);
    EXPECT_EQ(reminders.count(), 1);

    // The setter does not check against the choices, only against the lower bound: 15 is kept and
    // stored, -4 becomes 0. The signal therefore counts two changes, 5 to 15 and 15 to 0, and the
    // later -1 adds none because it also ends at 0.
    settings.setLeadMinutes(15);
    EXPECT_EQ(settings.leadMinutes(), 15) << "kept as assigned in the running process";
    EXPECT_EQ(defaults.integerValue(CalendarSettings::leadMinutesKey()), 15);
    EXPECT_EQ(CalendarSettings(defaults).leadMinutes(), 5) << "and read against the choices next time";
    settings.setLeadMinutes(-4);
    EXPECT_EQ(settings.leadMinutes(), 0);
    EXPECT_EQ(defaults.integerValue(CalendarSettings::leadMinutesKey()), 0);
    EXPECT_EQ(lead.count(), 2);
    settings.setLeadMinutes(-1);
    EXPECT_EQ(lead.count(), 2) << "still 0";
}

TEST(CalendarSettings, keepsExcludedCalendarsSortedAndIncludesTheRest)
{
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    // Unlike the switches above, this signal is sent for each call: four exclusions, one real
    // inclusion and one for an id that was never excluded make 6.
    QSignalSpy excluded(&settings, &CalendarSettings::excludedCalendarIDsChanged);
    for (const char* id : {"zeta", "alpha", "gone", "mid"})
        settings.setIncluded(false, QString::fromLatin1(id));
    settings.setIncluded(true, "mid");
    settings.setIncluded(true, "never-excluded");
    EXPECT_EQ(excluded.count(), 6);
    // The ids went in as zeta, alpha, gone, mid and are stored in sorted order without mid.
    EXPECT_EQ(defaults.stringListValue(CalendarSettings::excludedCalendarsKey()),
              QStringList({"alpha", "gone", "zeta"}));

    // "gone" is excluded but absent from this list, and its exclusion stays stored all the same.
    // The repeated "mid" counts once because the result is a set.
    const QList<CalendarInfo> calendars = {{"alpha", "A", "", std::nullopt},
                                           {"mid", "M", "", std::nullopt},
                                           {"mid", "M", "", std::nullopt},
                                           {"zeta", "Z", "", std::nullopt}};
    EXPECT_EQ(settings.includedIDs(calendars), QSet<QString>{"mid"});
    EXPECT_TRUE(settings.includedIDs({}).isEmpty());
    EXPECT_EQ(CalendarSettings(defaults).excludedCalendarIDs(), (QSet<QString>{"alpha", "gone", "zeta"}));
}

TEST(CalendarFolderChooser, storesTheChosenFolderAndAnswersItsStatus)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("calendars")));
    HubCore::InMemoryDefaults defaults;
    QString offered;
    QString answer = home.filePath("calendars/");
    // The lambda captures by reference, so changing answer later changes what the same hook gets
    // on its next run.
    const auto choose = ModuleCalendar::CalendarFolderChooser::hook(defaults, [&](const QString& start) {
        offered = start;
        return answer;
    });
    // The callback writes into a local, so the helper waits for the answer before it returns.
    // Callers clear offered before another run, or the check that the dialog has not opened yet
    // would see the previous start folder.
    const auto run = [&] {
        std::optional<HubCore::PermissionStatus> status;
        QObject context;
        choose(&context, [&](HubCore::PermissionStatus made) { status = made; });
        EXPECT_TRUE(offered.isEmpty()) << "the dialog never opens inside the call";
        EXPECT_TRUE(TestSupport::waitUntil([&] { return status.has_value(); }));
        return status;
    };

    EXPECT_EQ(run(), HubCore::PermissionStatus::granted);
    EXPECT_EQ(offered, QDir::homePath()) << "no folder yet";
    // The answer ended in a slash, and the path is stored without it.
    EXPECT_EQ(defaults.stringValue(HubCore::CalendarFolder::settingKey()), home.filePath("calendars"));

    // An empty answer leaves the stored folder alone, and the status is still granted because that
    // folder exists. The dialog now starts from the stored folder instead of home.
    offered.clear();
    answer.clear(); // cancelled
    EXPECT_EQ(run(), HubCore::PermissionStatus::granted);
    EXPECT_EQ(offered, home.filePath("calendars"));
    EXPECT_EQ(defaults.stringValue(HubCore::CalendarFolder::settingKey()), home.filePath("calendars"));

    offered.clear();
    // This folder was not created, so choosing it does not count as access.
    answer = home.filePath("missing");
    EXPECT_EQ(run(), HubCore::PermissionStatus::notDetermined);
}
