/*
 * Tests loading, meeting peeks, skipped files and folder watching against real files in temporary
 * directories, while a manual scheduler supplies the time. The helpers write items and pump the
 * event loop until a result arrives; between those waits, advance moves the clock past leads and
 * debounces. A WatchedTree pairs real watches with a CalendarChanges record that a source can
 * share, which lets a test check how much a refresh reads. Tests end by stopping the center or the
 * event source, and several then check that no timer, watch or observer is left.
 */
#include "CountingReader.h"
#include "HostileCalendars.h"
#include "LargeInvite.h"

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsCalendarSource.h>
#include <ModuleCalendar/Store/IcsCalendarTree.h>
#include <ModuleCalendar/Views/CalendarSettingsView.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeCalendarSource.h>
#include <TestSupport/FakeTimeNotices.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace ModuleCalendar;
using HubCore::PermissionStatus;

namespace {

// Creates missing parent folders and replaces what the file held; the file is closed on return,
// when the local QFile is destroyed. A failed ASSERT leaves this helper only, and the calling test
// runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Builds a calendar with one half-hour event. The uid doubles as the summary, so tests can find
// the event by title. Times are written in UTC: a start at 10:00 on 2 March 2026 gives
// 20260302T100000Z and an end of 20260302T103000Z.
QByteArray meetingFile(const QByteArray& uid, const QDateTime& start, const QByteArray& url)
{
    const QByteArray stamp = start.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    const QByteArray end = start.addSecs(1800).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid
           + "\r\nDTSTART:" + stamp + "\r\nDTEND:" + end + "\r\nURL:" + url + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Turns of the event loop until `condition` holds, with the manual scheduler's due work run on each.
bool settle(TestSupport::ManualScheduler& scheduler, const std::function<bool()>& condition, int timeoutMs = 5000)
{
    // Work passes back and forth between queued calls and scheduler jobs, so each turn serves both
    // before asking the condition. Returns false when the timeout passes first.
    return TestSupport::waitUntil(
        [&] {
            scheduler.runDue();
            return condition();
        },
        timeoutMs);
}

// Rewrites a file where it lies (the same inode, truncated and written) and gives it back its
// old modification time, so neither its size nor its time tells of the change.
void rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    // Taken before the file is touched, as the old times are restored from it and the inode and
    // size compared with it at the end.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the buffered bytes. Were the times set first, that late write would move the
    // modification time again.
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    // Holds only if the caller passes exactly as many bytes as the file had before.
    ASSERT_EQ(after.st_size, before.st_size);
}

// Describes a world in UTC with access granted and time taken from the clock, which is captured by
// reference and so must outlive the center.
CalendarCenter::Environment grantedAt(TestSupport::ManualClock& clock)
{
    CalendarCenter::Environment environment;
    environment.now = [&clock] { return static_cast<double>(clock.wallNow().toMSecsSinceEpoch()) / 1000.0; };
    environment.calendar = [] { return DayCalendar(QTimeZone::utc()); };
    environment.accessStatus = [](QObject* context, CalendarCenter::StatusHandler done) {
        // The answer is queued, so it arrives in a later turn of the event loop, and is dropped if
        // the context is destroyed before that.
        QMetaObject::invokeMethod(
            context, [done] { done(PermissionStatus::granted); }, Qt::QueuedConnection);
    };
    return environment;
}

} // namespace

// Two meetings at the same hour differ in their links: one is https, the other plain http. Just
// the first may lead to a peek with a join action, and running that action must open exactly its
// link.
TEST(CalendarCenterOnFiles, aMeetingInTheFolderGetsOnePeekWhoseJoinOpensOnlyItsAllowedLink)
{
    QTemporaryDir root;
    TestSupport::ManualScheduler scheduler;
    auto& clock = scheduler.manualClock();
    const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    // Takes off the seconds the clock has already run, so that wall time reads 09:00 now. A clock
    // at 1000 gets a start of 08:43:20.
    clock.setWallStart(nine.addSecs(-static_cast<qint64>(clock.now())));
    write(root.filePath("acme/work/standup.ics"),
          meetingFile("standup", nine.addSecs(3600), "https://zoom.us/j/123456789"));
    write(root.filePath("acme/work/odd.ics"), meetingFile("odd", nine.addSecs(3600), "http://zoom.us/j/1"));

    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    // With this on, the http item is not passed over merely because it lacks a usable link.
    settings.setRemindsEventsWithoutLink(true);
    IcsCalendarSource::Environment sourceEnvironment;
    sourceEnvironment.rootFolder = [path = root.path()] { return path; };
    sourceEnvironment.localZone = [] { return QTimeZone::utc(); };
    IcsCalendarSource source(sourceEnvironment);
    TestSupport::FakeCalendarSystemEvents systemEvents;
    TestSupport::FakeActivityPoster poster;
    std::vector<QUrl> opened;
    CalendarCenter::Environment environment;
    environment.now = [&clock] { return static_cast<double>(clock.wallNow().toMSecsSinceEpoch()) / 1000.0; };
    environment.calendar = [] { return DayCalendar(QTimeZone::utc()); };
    environment.openURL = [&opened](const QUrl& url) { opened.push_back(url); };
    environment.accessStatus = [](QObject* context, CalendarCenter::StatusHandler done) {
        QMetaObject::invokeMethod(
            context, [done] { done(PermissionStatus::granted); }, Qt::QueuedConnection);
    };
    CalendarCenter center(source, settings, poster, systemEvents, scheduler, environment);
    bool loaded = false;
    center.start([&] { loaded = true; });
    ASSERT_TRUE(settle(scheduler, [&] { return loaded; }));
    ASSERT_EQ(center.events().size(), 2);
    // At 09:00 the meetings are an hour away, so loading alone must not announce them.
    EXPECT_TRUE(poster.posted.empty());

    // Moves the time from 09:00 to 09:55, five minutes before both meetings begin.
    scheduler.advance(55 * 60);
    ASSERT_EQ(poster.posted.size(), 1U) << "one peek at the lead, for the meeting with a link";
    const auto& peek = poster.posted.front();
    EXPECT_EQ(peek.title(), "standup");
    ASSERT_TRUE(peek.hasAction());
    peek.runAction();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://zoom.us/j/123456789")});
    // Runs on to 10:55, well past the start, to show that neither meeting is announced later.
    scheduler.advance(3600);
    EXPECT_EQ(poster.posted.size(), 1U) << "the plain-http twin was announced with it and has no link to open";

    center.stop();
    // A timer left behind here would still call into the center after its destruction.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
    EXPECT_EQ(systemEvents.observers(), 0);
}

// One large invitation has to be read in full, link included, while a file over the size limit is
// skipped and reported. The second file is then made smaller, to show that the report is withdrawn
// once it can be read.
TEST(CalendarCenterOnFiles, aLargeInvitationIsJoinableAndAnItemStillTooLargeIsToldInTheSettings)
{
    QTemporaryDir root;
    TestSupport::ManualScheduler scheduler;
    auto& clock = scheduler.manualClock();
    const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    clock.setWallStart(nine.addSecs(-static_cast<qint64>(clock.now())));
    LargeInvite::Options invite;
    invite.start = nine.addSecs(3600);
    write(root.filePath("acme/work/review.ics"), LargeInvite::make(invite));
    invite.uid = "too-large";
    invite.attachment = 1'000'000;
    // One byte past the limit is the smallest size that must be refused.
    invite.total = IcsCalendarTree::fileSizeLimit + 1;
    write(root.filePath("acme/work/too-large.ics"), LargeInvite::make(invite));

    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    IcsCalendarSource::Environment sourceEnvironment;
    sourceEnvironment.rootFolder = [path = root.path()] { return path; };
    sourceEnvironment.localZone = [] { return QTimeZone::utc(); };
    IcsCalendarSource source(sourceEnvironment);
    TestSupport::FakeCalendarSystemEvents systemEvents;
    TestSupport::FakeActivityPoster poster;
    std::vector<QUrl> opened;
    CalendarCenter::Environment environment;
    environment.now = [&clock] { return static_cast<double>(clock.wallNow().toMSecsSinceEpoch()) / 1000.0; };
    environment.calendar = [] { return DayCalendar(QTimeZone::utc()); };
    environment.openURL = [&opened](const QUrl& url) { opened.push_back(url); };
    environment.accessStatus = [](QObject* context, CalendarCenter::StatusHandler done) {
        QMetaObject::invokeMethod(
            context, [done] { done(PermissionStatus::granted); }, Qt::QueuedConnection);
    };
    CalendarCenter center(source, settings, poster, systemEvents, scheduler, environment);
    TestSupport::ExpectedMessages expected;
    // Registered before start, because the warning comes while the folder is being read.
    expected.expectWarning(QRegularExpression("over 16 MiB"));
    bool loaded = false;
    center.start([&] { loaded = true; });
    ASSERT_TRUE(settle(scheduler, [&] { return loaded; }));
    ASSERT_EQ(center.events().size(), 1);
    ASSERT_TRUE(center.events()[0].meetingLink);
    EXPECT_EQ(center.events()[0].meetingLink->provider, MeetingProvider::teams);
    // The skipped file is named by its path relative to the root folder, together with the reason.
    EXPECT_EQ(center.skippedItems(), (QList<SkippedItem>{{"acme/work/too-large.ics", SkippedItem::Reason::tooLarge}}));

    // The page stays alive through the refresh below, so its notes must follow the center and not
    // just reflect the state at construction.
    CalendarSettingsView page(center);
    ASSERT_EQ(page.skippedNotes().size(), 1);
    EXPECT_EQ(page.skippedNotes()[0]->text(), "1 event could not be read: too large");

    scheduler.advance(55 * 60);
    ASSERT_EQ(poster.posted.size(), 1U);
    const auto& peek = poster.posted.front();
    EXPECT_EQ(peek.title(), "Quarterly review");
    ASSERT_TRUE(peek.hasAction());
    peek.runAction();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(LargeInvite::teamsLink))});

    SCOPED_TRACE("the item made small again is read, and the line goes");
    // Only the total size changes, so the same path now holds the same invitation at a size that
    // is accepted.
    invite.total = 2'000'000;
    write(root.filePath("acme/work/too-large.ics"), LargeInvite::make(invite));
    // Reset before the refresh; left true, it would end the wait at once and the old state would
    // be checked.
    loaded = false;
    center.refreshNow([&] { loaded = true; });
    ASSERT_TRUE(settle(scheduler, [&] { return loaded; }));
    EXPECT_EQ(center.events().size(), 2);
    EXPECT_TRUE(center.skippedItems().isEmpty());
    EXPECT_TRUE(page.skippedNotes().isEmpty());
    center.stop();
}

// Real inotify on a temporary vdir tree, with the time notices faked.
struct WatchedTree {
    // The order of the members matters: root is made from home, and events takes the notices,
    // scheduler and changes declared above it. Destruction runs the other way, so events goes
    // first, while what it uses still exists.
    QTemporaryDir home;
    QString root = home.filePath("calendars");
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeTimeNotices notices;
    std::shared_ptr<CalendarChanges> changes = std::make_shared<CalendarChanges>();
    LinuxCalendarSystemEvents events{notices, scheduler, [this] { return root; }, changes};

    // One calendar lies two levels down and one directly under the root, so watches are needed at
    // both depths.
    WatchedTree()
    {
        write(root + "/acme/work/displayname", "Work\n");
        write(root + "/home/displayname", "Home\n");
    }
};

// Fifty files renamed into a calendar in one burst must cause a single reload. The source is a
// fake that counts its calls, so the reload is seen without parsing files.
TEST(LinuxCalendarSystemEvents, aFileRenamedIntoACalendarIsOneReloadAfterTheDebounce)
{
    WatchedTree tree;
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    TestSupport::FakeCalendarSource source(tree.scheduler);
    TestSupport::FakeActivityPoster poster;
    CalendarCenter::Environment environment;
    environment.now = [] { return 1.7e9; };
    environment.calendar = [] { return DayCalendar(QTimeZone::utc()); };
    environment.accessStatus = [&](QObject* context, CalendarCenter::StatusHandler done) {
        QMetaObject::invokeMethod(
            context, [done] { done(PermissionStatus::granted); }, Qt::QueuedConnection);
    };
    CalendarCenter center(source, settings, poster, tree.events, tree.scheduler, environment);
    bool loaded = false;
    center.start([&] { loaded = true; });
    ASSERT_TRUE(settle(tree.scheduler, [&] { return loaded; }));
    // The root's parent is watched too, beside the root and each folder below it, which makes five
    // folders.
    EXPECT_EQ(tree.events.watchedFolders(), QStringList({tree.home.path(), tree.root, tree.root + "/acme",
                                                         tree.root + "/acme/work", tree.root + "/home"}));
    // The first load has already asked for calendars, so the checks below compare with this count
    // and not with zero.
    const int before = source.count("calendars");

    // A sync tool writes a temporary file beside the tree, then renames it in; many at once.
    for (int i = 0; i < 50; ++i) {
        // The temporary file lies in the same temporary directory as the tree, so the rename is a
        // move within one file system and the item appears complete.
        const QString temporary = tree.home.filePath(QStringLiteral(".tmp%1").arg(i));
        write(temporary, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        ASSERT_TRUE(QFile::rename(temporary, tree.root + QStringLiteral("/acme/work/%1.ics").arg(i)));
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return center.hasPendingRefresh(); }));
    // Delivers the rest of the burst before time moves. An event arriving after the debounce could
    // start a second reload and blur the count.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tree.scheduler.advance(CalendarCenter::refreshDelay);
    ASSERT_TRUE(settle(tree.scheduler, [&] { return source.count("calendars") > before; }));
    // Five more seconds give any second reload the chance to run before the exact count is
    // checked.
    tree.scheduler.advance(5);
    EXPECT_EQ(source.count("calendars"), before + 1);

    center.stop();
    EXPECT_TRUE(tree.events.watchedFolders().isEmpty());
    EXPECT_EQ(tree.notices.observers(), 0);
}

// Watches belong to folders as they exist, so a folder deleted and made again, or a root replaced
// by a link, needs new ones. Both cases are played through in turn on the same event source.
TEST(LinuxCalendarSystemEvents, aFolderRecreatedOrARootSwappedForALinkIsWatchedAgain)
{
    WatchedTree tree;
    QSignalSpy changed(&tree.events, &CalendarSystemEvents::storeChanged);
    tree.events.start();

    QDir(tree.root + "/home").removeRecursively();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() > 0; }));
    write(tree.root + "/home/displayname", "Home\n");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Manual time stands still unless moved, so each try advances by the re-arm delay to let a
        // scheduled re-arm run.
        tree.scheduler.advance(LinuxCalendarSystemEvents::rearmDelay);
        return tree.events.watchedFolders().contains(tree.root + "/home");
    }));

    // The root becomes a link to another tree.
    const QString other = tree.home.filePath("synced");
    write(other + "/team/displayname", "Team\n");
    QDir(tree.root).removeRecursively();
    ASSERT_TRUE(QFile::link(other, tree.root));
    // Drops the signals from removing the old tree, so the count below speaks only for what
    // follows the swap.
    changed.clear();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        tree.scheduler.advance(LinuxCalendarSystemEvents::rearmDelay);
        return tree.events.watchedFolders().contains(tree.root + "/team");
    }));
    EXPECT_GE(changed.count(), 1);
    changed.clear();
    // Written through the real path, not the link, as a sync tool working on the target folder
    // would do.
    write(other + "/team/new.ics", "x");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() > 0; })) << "heard through the link";

    tree.events.stop();
    EXPECT_EQ(tree.scheduler.pendingCount(), 0U);
}

// Follows what is recorded for the source to read: a changed file is noted by its path, while a
// new folder sets the everything flag, as it may bring files no event named.
TEST(LinuxCalendarSystemEvents, notesAFileWrittenByNameAndAFolderComingAsAnything)
{
    WatchedTree tree;
    write(tree.root + "/home/a.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    QSignalSpy changed(&tree.events, &CalendarSystemEvents::storeChanged);
    tree.events.start();
    // This take also empties the record, so the checks below see just their own change.
    EXPECT_TRUE(tree.changes->take().everything) << "what happened before the watch is not known";

    // Makes one change, waits for its signal and returns what was recorded. The extra turns gather
    // further events of the same change, such as a create followed by a write, which would
    // otherwise spill into the next take.
    const auto heard = [&](const std::function<void()>& change) {
        changed.clear();
        change();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return changed.count() > 0; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return tree.changes->take();
    };
    const QString item = tree.root + "/home/a.ics";
    // The last line break changes from CR LF to LF LF: the bytes differ but the length does not,
    // as rewriteInPlace requires.
    auto taken = heard([&] { rewriteInPlace(item, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\n\n"); });
    EXPECT_FALSE(taken.everything);
    EXPECT_EQ(taken.files, QSet<QString>{item}) << "written in place";
    taken = heard([&] { write(tree.root + "/acme/work/b.ics", "x"); });
    EXPECT_FALSE(taken.everything);
    EXPECT_EQ(taken.files, QSet<QString>{tree.root + "/acme/work/b.ics"}) << "created";
    taken = heard([&] { QFile::remove(item); });
    EXPECT_EQ(taken.files, QSet<QString>{item}) << "removed";
    taken = heard([&] { QDir().mkpath(tree.root + "/home/new"); });
    EXPECT_TRUE(taken.everything) << "a folder came";
    // The scheduler has not been advanced, so no re-arm has run and the new folder is not counted
    // yet. The files written above added no watches.
    EXPECT_EQ(tree.events.watchedFolders().size(), 5) << "one watch per folder, none per file";

    tree.events.stop();
    EXPECT_TRUE(tree.changes->take().everything) << "nothing is watched now";
}

// One of five files is rewritten with its size and modification time unchanged, so only the watch
// can tell of it. The counting reader then proves that the refresh read that file and nothing
// else.
TEST(CalendarCenterOnFiles, aFileRewrittenInPlaceMovesItsEventAfterTheDebounceReadingThatFileAlone)
{
    WatchedTree tree;
    auto& clock = tree.scheduler.manualClock();
    const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    clock.setWallStart(nine.addSecs(-static_cast<qint64>(clock.now())));
    // The items start a minute apart from 10:00, so item-2 begins 3600 + 120 = 3720 seconds after
    // nine, at 10:02.
    for (int i = 0; i < 5; ++i)
        write(tree.root + QStringLiteral("/acme/work/item-%1.ics").arg(i),
              meetingFile("item-" + QByteArray::number(i), nine.addSecs(3600 + 60 * i), "https://zoom.us/j/1"));

    auto reader = std::make_shared<CountingReader>();
    IcsCalendarSource::Environment sourceEnvironment;
    sourceEnvironment.rootFolder = [path = tree.root] { return path; };
    sourceEnvironment.localZone = [] { return QTimeZone::utc(); };
    sourceEnvironment.reader = reader;
    // The watcher notes changed paths in this object and the source takes them from it. Both must
    // hold the same one for the source to know that a single file is enough.
    sourceEnvironment.changes = tree.changes;
    IcsCalendarSource source(sourceEnvironment);
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    TestSupport::FakeActivityPoster poster;
    CalendarCenter center(source, settings, poster, tree.events, tree.scheduler, grantedAt(clock));
    bool loaded = false;
    center.start([&] { loaded = true; });
    ASSERT_TRUE(settle(tree.scheduler, [&] { return loaded; }));
    ASSERT_EQ(center.events().size(), 5);
    // An unknown title gives 0.0, which no event here starts at, so a missing event fails the
    // comparison instead of matching by chance.
    const auto startOf = [&](const QString& title) {
        for (const CalendarEvent& event : center.events())
            if (event.title == title)
                return event.start;
        return 0.0;
    };
    EXPECT_EQ(startOf("item-2"), nine.addSecs(3720).toSecsSinceEpoch());

    // Counts from the first full load, against which the reads of the refresh are measured.
    const int listings = reader->listings;
    const int streams = reader->streams;
    // Moves the meeting from 10:02 to 11:00. The time stamps have a fixed width, so the file keeps
    // its length.
    rewriteInPlace(tree.root + "/acme/work/item-2.ics",
                   meetingFile("item-2", nine.addSecs(7200), "https://zoom.us/j/1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return center.hasPendingRefresh(); }));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Stops a hundredth of a second short of the delay; the next advance completes it, which pins
    // the read to the end of the debounce.
    tree.scheduler.advance(CalendarCenter::refreshDelay - 0.01);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(reader->streams, streams) << "nothing read before the debounce ends";
    tree.scheduler.advance(0.01);
    ASSERT_TRUE(settle(tree.scheduler, [&] { return startOf("item-2") == nine.addSecs(7200).toSecsSinceEpoch(); }));
    EXPECT_EQ(center.events().size(), 5);
    EXPECT_EQ(reader->streams, streams + 1) << "only the file written was read";
    EXPECT_EQ(reader->listings, listings) << "and no folder listed";
    center.stop();
}

// Three files that repeat every second must be given up on, each with its reason, without costing
// the ordinary meeting beside them. The waits are bounded, so a read that expands without end
// fails the test.
TEST(CalendarCenterOnFiles, filesThatRepeatEverySecondAreToldInTheSettingsAndTheMeetingBesideThemIsRead)
{
    QTemporaryDir root;
    TestSupport::ManualScheduler scheduler;
    auto& clock = scheduler.manualClock();
    const QDateTime midnight(QDate(2026, 3, 2), QTime(0, 0), QTimeZone::utc());
    // Sets wall time to 08:00, so the standup at 09:00 is still ahead on the same day.
    clock.setWallStart(midnight.addSecs(8 * 3600 - static_cast<qint64>(clock.now())));
    write(root.filePath("acme/work/linked.ics"), HostileCalendars::linkedEverySecond(midnight));
    write(root.filePath("acme/work/many.ics"), HostileCalendars::manyEverySecond(midnight));
    // Built from the size limits themselves, so it has to be turned down for its occurrences, not
    // for being too large.
    write(root.filePath("acme/work/large.ics"),
          HostileCalendars::largeEverySecond(midnight, IcsCalendarTree::fileSizeLimit, IcsCalendarTree::textSizeLimit));
    write(root.filePath("acme/work/standup.ics"),
          meetingFile("standup", midnight.addSecs(9 * 3600), HostileCalendars::zoomLink));

    IcsCalendarSource::Environment sourceEnvironment;
    sourceEnvironment.rootFolder = [path = root.path()] { return path; };
    sourceEnvironment.localZone = [] { return QTimeZone::utc(); };
    IcsCalendarSource source(sourceEnvironment);
    HubCore::InMemoryDefaults defaults;
    CalendarSettings settings(defaults);
    TestSupport::FakeCalendarSystemEvents systemEvents;
    TestSupport::FakeActivityPoster poster;
    CalendarCenter center(source, settings, poster, systemEvents, scheduler, grantedAt(clock));
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression("repeats more often"));
    const auto started = std::chrono::steady_clock::now();
    bool loaded = false;
    center.start([&] { loaded = true; });
    // The read runs on the store's worker; a sanitized build reads the 16 MiB file slowly.
    ASSERT_TRUE(settle(
        scheduler, [&] { return loaded; }, 60'000));
    // The duration is printed for information; only the timeout of the wait limits it.
    std::printf(
        "refresh with the three files: %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()));
    ASSERT_EQ(center.events().size(), 1);
    EXPECT_EQ(center.events()[0].title, "standup");
    ASSERT_TRUE(center.events()[0].meetingLink);
    using Reason = SkippedItem::Reason;
    // The comparison depends on order: the skipped items are expected sorted by path, not in the
    // order they were written above.
    EXPECT_EQ(center.skippedItems(), (QList<SkippedItem>{{"acme/work/large.ics", Reason::tooManyOccurrences},
                                                         {"acme/work/linked.ics", Reason::tooManyOccurrences},
                                                         {"acme/work/many.ics", Reason::tooManyOccurrences}}));
    CalendarSettingsView page(center);
    // Items skipped for the same reason share one line, which gives their number.
    ASSERT_EQ(page.skippedNotes().size(), 1);
    EXPECT_EQ(page.skippedNotes()[0]->text(), "3 events could not be read: too many occurrences");

    // The second pass must end with the same event and the same three skipped items, neither
    // adding them twice nor losing them.
    SCOPED_TRACE("a refresh does it again, within the same bounds");
    loaded = false;
    center.refreshNow([&] { loaded = true; });
    ASSERT_TRUE(settle(
        scheduler, [&] { return loaded; }, 60'000));
    EXPECT_EQ(center.events().size(), 1);
    EXPECT_EQ(center.skippedItems().size(), 3);
    center.stop();
}
