/*
 * Runs the downloads pipeline against real temporary folders: a listing read off the caller's
 * thread, an inotify watcher, and the announcer that joins them. A watcher report schedules a
 * settle, the settle leads to a listing, and the tracker decides from it whether to post a peek or
 * look again. Files and events are real while delays run on a manual scheduler, so tests wait for
 * an event first and then move time. The reveal tests talk to a file manager object on a private
 * D-Bus.
 */
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>
#include <NotchKit/SystemEvents/DownloadsFolder.h>
#include <NotchKit/SystemEvents/InotifyFolderWatcher.h>
#include <NotchKit/Views/DownloadPeekView.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

using NotchKit::DownloadsAnnouncer;
using NotchKit::DownloadsFolder;
using NotchKit::FolderEntry;
using NotchKit::FolderListing;
using NotchKit::InotifyFolderWatcher;

namespace {

// An upper bound for real waits, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int waitMilliseconds = 5000;

// Truncates an existing file, and closes it when out is destroyed, so a watcher sees the end of
// writing too. A failed assertion leaves this helper but does not stop the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Turns the asynchronous listing into a blocking call. The answer must arrive exactly once and on
// the thread of the context object; an empty result means the folder could not be listed.
FolderListing::Listing listAndWait(FolderListing& folder)
{
    QObject context;
    int answers = 0;
    FolderListing::Listing listing;
    folder.list(&context, [&](FolderListing::Listing answer) {
        ++answers;
        EXPECT_EQ(QThread::currentThread(), context.thread());
        listing = std::move(answer);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, waitMilliseconds));
    // Gives a wrongly repeated answer a chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    return listing;
}

// A directory is read in no fixed order, so entries are sorted before they are compared by index.
std::vector<FolderEntry> sorted(std::vector<FolderEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

TEST(DownloadsFolder, ListsItemsWithoutDotFilesWithSizeAndFolderFlag)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("a.txt")), "12345");
    writeFile(dir.filePath(QStringLiteral(".hidden")), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("unpacked")));
    // A dangling link cannot be read: size 0, not a folder.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(dir.filePath(QStringLiteral("gone"))).constData()), 0);

    DownloadsFolder folder(dir.path());
    const FolderListing::Listing listing = listAndWait(folder);
    ASSERT_TRUE(listing);
    const std::vector<FolderEntry> entries = sorted(*listing);
    // Four items were created and the dot file is left out.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (FolderEntry{QStringLiteral("a.txt"), 5, false}));
    EXPECT_EQ(entries[1], (FolderEntry{QStringLiteral("gone"), 0, false}));
    // The folder's size is not compared, because it depends on the file system.
    EXPECT_EQ(entries[2].name, QStringLiteral("unpacked"));
    EXPECT_TRUE(entries[2].isDirectory);
}

TEST(DownloadsFolder, AnEmptyFolderListsEmptyAndAnUnopenableOneListsNone)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain")), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    DownloadsFolder emptyFolder(dir.filePath(QStringLiteral("empty")));
    const FolderListing::Listing listed = listAndWait(emptyFolder);
    // A folder that opens but holds nothing gives a listing without entries, whereas a missing
    // path or a regular file gives no listing. Callers rely on that difference.
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    for (const char* name : {"missing", "plain"}) {
        DownloadsFolder folder(dir.filePath(QString::fromUtf8(name)));
        EXPECT_FALSE(listAndWait(folder)) << name;
    }
}

TEST(DownloadsFolder, AnsweringIsDroppedWhenTheContextIsGone)
{
    QTemporaryDir dir;
    DownloadsFolder folder(dir.path());
    int answers = 0;
    {
        // The context dies at the end of this block, before the event loop has run to deliver the
        // answer.
        QObject context;
        folder.list(&context, [&](FolderListing::Listing) { ++answers; });
    }
    QObject marker;
    bool later = false;
    // An absence cannot be waited for, so a second listing with a live context marks the moment to
    // check the first.
    folder.list(&marker, [&](FolderListing::Listing) { later = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later; }, waitMilliseconds));
    EXPECT_EQ(answers, 0);
}

// Counts how often the watcher reports.
struct WatchedFolder {
    explicit WatchedFolder(const QString& path) : watcher(path) {}
    bool start()
    {
        // The handler captures this, so the object must not be moved or copied while it watches.
        return watcher.start([this] { ++reports; });
    }
    bool waitForReports(int count)
    {
        // At least, not exactly: one change to a folder can cause more than one event.
        return QTest::qWaitFor([&] { return reports >= count; }, waitMilliseconds);
    }
    // inotify queues events inside the file system call, so one turn of the loop delivers any.
    void drain()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    InotifyFolderWatcher watcher;
    int reports = 0;
};

TEST(InotifyFolderWatcher, ReportsItemsArrivingAndLeavingButNotEveryWrittenBlock)
{
    QTemporaryDir dir;
    WatchedFolder watched(dir.path());
    ASSERT_TRUE(watched.start());

    QFile growing(dir.filePath(QStringLiteral("a.bin")));
    ASSERT_TRUE(growing.open(QIODevice::WriteOnly));
    ASSERT_TRUE(watched.waitForReports(1));
    watched.drain();
    // Taken after draining, so late events from the creation are not blamed on the writes that
    // follow.
    const int afterCreate = watched.reports;
    for (int block = 0; block < 5; ++block) {
        growing.write(QByteArray(4096, 'x'));
        // Without the flush the block could stay in QFile's own buffer, and there would be no
        // write for the watcher to ignore.
        growing.flush();
        watched.drain();
    }
    EXPECT_EQ(watched.reports, afterCreate);
    growing.close();
    // Closing a file that was open for writing must be reported, as it is the sign that the
    // content may be complete.
    ASSERT_TRUE(watched.waitForReports(afterCreate + 1));

    int seen = watched.reports;
    // Accepts one or more new reports, then drains and moves the baseline, so leftovers of one
    // step cannot satisfy the next.
    const auto expectReport = [&](const char* step) {
        EXPECT_TRUE(watched.waitForReports(seen + 1)) << step;
        watched.drain();
        seen = watched.reports;
    };
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("b.bin"))));
    expectReport("rename");
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("b.bin"))));
    expectReport("delete");
    // Removes the watched folder itself, which must be reported like a change inside it.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    expectReport("folder deleted");

    // Stopping must still work when the watched folder no longer exists.
    watched.watcher.stop();
    EXPECT_FALSE(watched.watcher.isWatching());
}

TEST(InotifyFolderWatcher, CannotWatchAMissingFolderOrARegularFile)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("plain")), "x");
    for (const char* name : {"missing", "plain"}) {
        WatchedFolder watched(dir.filePath(QString::fromUtf8(name)));
        // A failed start must leave the watcher idle and not half set up.
        EXPECT_FALSE(watched.start()) << name;
        EXPECT_FALSE(watched.watcher.isWatching()) << name;
    }
}

TEST(InotifyFolderWatcher, StopsQuietlyWhenStoppedFromItsHandler)
{
    QTemporaryDir dir;
    InotifyFolderWatcher watcher(dir.path());
    int reports = 0;
    // The handler stops the watcher that is calling it, so the watcher must cope with losing its
    // watch in the middle of a delivery.
    ASSERT_TRUE(watcher.start([&] {
        ++reports;
        watcher.stop();
    }));
    // Creating and closing the file can queue several events, yet none may be reported after the
    // first has stopped the watcher.
    writeFile(dir.filePath(QStringLiteral("a")), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports == 1; }, waitMilliseconds));
    writeFile(dir.filePath(QStringLiteral("b")), "x");
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 1);
}

// Stands in for the desktop's file manager on a bus, recording what it was asked to show.
class FileManagerStandIn final : public QDBusVirtualObject {
public:
    // Returning true tells Qt the call was handled and the reply sent; false lets Qt answer the
    // caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QStringLiteral("org.freedesktop.FileManager1")
            && message.member() == QStringLiteral("ShowItems")) {
            // The first argument of ShowItems is the list of item URIs.
            calls.append(message.arguments().value(0).toStringList());
            shown.append(calls.constLast());
            // The reply is what counts as an answer: after it, the tests expect no folder to be
            // opened as a fallback.
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // All requests flattened into one list, for tests that do not care how the items were grouped.
    QStringList shown;
    // One list per request.
    QList<QStringList> calls;
};

// A live folder, watched by inotify, listed on the pool, paced in virtual time.
struct DownloadsRig {
    // The initialisers depend on the order of the members: dir must exist before location takes
    // its path, and location before the folder and the watcher use it. With a path given, the
    // rig's own temporary folder stays unused.
    explicit DownloadsRig(const QString& path = {})
        : location(path.isEmpty() ? dir.path() : path)
        , folder(location)
        , watcher(location)
    {
    }

    // Counts the listings answered, so the test knows when one has been applied.
    struct CountingFolder final : FolderListing {
        explicit CountingFolder(const QString& location) : real(location) {}
        void list(QObject* context, Done done) override
        {
            // The callback uses this, so the rig has to outlive a listing still under way or the
            // answer has to be dropped with its context.
            real.list(context, [this, done = std::move(done)](Listing listing) {
                // Counted before done runs, but within the same turn of the event loop, so a test
                // that sees the new count also sees the listing applied.
                ++answered;
                done(std::move(listing));
            });
        }
        DownloadsFolder real;
        int answered = 0;
    };

    // The first listing is the baseline: whatever is in the folder before this call counts as old
    // and is not announced.
    void start()
    {
        announcer.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return folder.answered == 1; }, waitMilliseconds));
    }
    // Waits until the watcher has reported and the settle is scheduled.
    bool waitForEvent()
    {
        if (!QTest::qWaitFor([&] { return announcer.isScanScheduled(); }, waitMilliseconds))
            return false;
        // One more turn takes in further events of the same change, so they fall into the settle
        // already scheduled.
        QCoreApplication::processEvents();
        return true;
    }
    // Moves virtual time on and waits for the listing that fell due.
    void advanceAndList(double seconds)
    {
        // Read before time moves, so the answer that falls due can be told from earlier ones.
        const int before = folder.answered;
        scheduler.advance(seconds);
        ASSERT_TRUE(QTest::qWaitFor([&] { return folder.answered > before; }, waitMilliseconds));
    }
    QString path(const char* name) const { return QDir(location).filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    QString location;
    TestSupport::FakeActivityPoster poster;
    HubCore::InMemoryDefaults defaults;
    NotchKit::NotchSettings settings{&defaults};
    CountingFolder folder;
    InotifyFolderWatcher watcher;
    TestSupport::ManualScheduler scheduler;
    QStringList revealed;
    // Declared last and so destroyed first, while the poster, settings, folder, watcher and
    // scheduler it refers to still exist.
    DownloadsAnnouncer announcer{poster,
                                 settings,
                                 folder,
                                 watcher,
                                 location,
                                 scheduler,
                                 NotchKit::SystemEventTiming(),
                                 [this](const QString& item) { revealed.append(item); }};
};

TEST(DownloadsAnnouncer, RenamedPartialDownloadPostsOnePeekWhoseActionRevealsItThroughTheFileManager)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // A separate connection, so requests travel over the bus between two clients as they would on
    // a desktop.
    QDBusConnection service = bus.newConnection(QStringLiteral("file-manager"));
    FileManagerStandIn fileManager;
    // The object is registered before the service name, so a caller that finds the name also finds
    // the object.
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    DownloadsRig rig;
    QStringList openedFolders;
    // A second announcer on the rig's parts, with a reveal callback that really goes over D-Bus.
    // The rig's own announcer is not started here, so the listings counted below belong to this
    // one.
    DownloadsAnnouncer announcer(rig.poster, rig.settings, rig.folder, rig.watcher, rig.location, rig.scheduler,
                                 NotchKit::SystemEventTiming(), [&](const QString& item) {
                                     NotchKit::revealItem(bus.connection(), item, [&](const QUrl& url) {
                                         openedFolders.append(url.toString());
                                     });
                                 });
    // Written before the start, so it belongs to the baseline and must not appear among the peeks.
    writeFile(rig.path("old.txt"), "here before");
    announcer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.folder.answered == 1; }, waitMilliseconds));
    const auto waitForEvent = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return announcer.isScanScheduled(); }, waitMilliseconds));
        QCoreApplication::processEvents();
    };

    writeFile(rig.path("report.pdf.crdownload"), QByteArray(3000, 'p'));
    waitForEvent();
    rig.advanceAndList(0.8);
    // A file with a temporary name asks for no recheck; the rename will bring an event of its own.
    EXPECT_FALSE(announcer.isScanScheduled());
    EXPECT_TRUE(rig.poster.posted.empty());

    ASSERT_TRUE(QFile::rename(rig.path("report.pdf.crdownload"), rig.path("report.pdf")));
    waitForEvent();
    // This listing is the first to show the final name, so its size of 3000 has nothing to be
    // compared with. The recheck 1.0 later finds 3000 again and finishes the file.
    rig.advanceAndList(0.8);
    EXPECT_TRUE(rig.poster.posted.empty());
    rig.advanceAndList(1.0);
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    EXPECT_FALSE(announcer.isScanScheduled());

    const NotchKit::NotchActivity& peek = rig.poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("downloads"));
    EXPECT_EQ(peek.title(), QStringLiteral("Downloaded"));
    EXPECT_EQ(peek.message(), QStringLiteral("report.pdf"));
    EXPECT_EQ(peek.priority(), NotchKit::NotchActivity::Priority::normal);
    EXPECT_EQ(peek.duration(), 3.0);
    // Owns the content made below, which is created with it as parent.
    QWidget island;
    const auto* content = qobject_cast<NotchKit::DownloadPeekView*>(peek.makeContent(&island));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->url(), QUrl::fromLocalFile(rig.path("report.pdf")));
    EXPECT_EQ(content->entry(), (FolderEntry{QStringLiteral("report.pdf"), 3000, false}));
    ASSERT_TRUE(peek.hasAction());
    peek.runAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.shown.isEmpty(); }, waitMilliseconds));
    EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(rig.path("report.pdf")).toString()});
    // Leaves room for a late fallback to show itself before the list of opened folders is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST(DownloadsAnnouncer, RevealingSeveralItemsAsksOnceForTheOnesThatExist)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QDBusConnection service = bus.newConnection(QStringLiteral("file-manager"));
    FileManagerStandIn fileManager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QTemporaryDir first;
    QTemporaryDir second;
    writeFile(first.filePath(QStringLiteral("a.txt")), "x");
    writeFile(second.filePath(QStringLiteral("b b.txt")), "x");
    QStringList opened;
    const auto open = [&](const QUrl& url) { opened.append(url.toString()); };
    // The file manager gets encoded URIs, so the space in b b.txt arrives as %20.
    const auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); };

    // Gone ones only: no request, one folder, the last one's.
    NotchKit::revealItems(bus.connection(),
                          {first.filePath(QStringLiteral("gone.txt")), second.filePath(QStringLiteral("gone too.txt"))},
                          open);
    // Checked without waiting: with no existing item there is no request to answer, so the folder
    // is opened before the call returns.
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(second.path()).toString()});

    NotchKit::revealItems(bus.connection(),
                          {first.filePath(QStringLiteral("a.txt")), first.filePath(QStringLiteral("gone.txt")),
                           second.filePath(QStringLiteral("b b.txt"))},
                          open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls.isEmpty(); }, waitMilliseconds));
    QCoreApplication::processEvents();
    // One request carries both files although they lie in different folders, and the missing one
    // is left out.
    EXPECT_EQ(fileManager.calls, QList<QStringList>{(QStringList{url(first.filePath(QStringLiteral("a.txt"))),
                                                                 url(second.filePath(QStringLiteral("b b.txt")))})});
    // The single entry is the one from the first call; the answered request must not add another.
    EXPECT_EQ(opened.size(), 1) << "the file manager answered";
}

TEST(DownloadsAnnouncer, RevealOpensTheFolderWhenNoFileManagerAnswersOrTheNameIsNotIntact)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QTemporaryDir dir;
    const QString folderURL = QUrl::fromLocalFile(dir.path()).toString();
    writeFile(dir.filePath(QStringLiteral("a.txt")), "x");
    QStringList opened;
    // No service is registered on this bus, so the request fails and the item's folder is opened
    // instead. The failure arrives later, hence the wait.
    NotchKit::revealItem(bus.connection(), dir.filePath(QStringLiteral("a.txt")),
                         [&](const QUrl& url) { opened.append(url.toString()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, waitMilliseconds));
    EXPECT_EQ(opened, QStringList{folderURL});

    // Several at once: still one folder, that of the last one shown.
    QTemporaryDir other;
    writeFile(other.filePath(QStringLiteral("b.txt")), "x");
    opened.clear();
    NotchKit::revealItems(bus.connection(),
                          {dir.filePath(QStringLiteral("a.txt")), other.filePath(QStringLiteral("b.txt"))},
                          [&](const QUrl& url) { opened.append(url.toString()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, waitMilliseconds));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(other.path()).toString()});

    // Bytes that are not UTF-8 come back from the listing with a replacement character.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/bad\xff.txt";
    // Uses the system call with raw bytes, because a QString could not carry this name to the disk
    // unchanged.
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    DownloadsFolder folder(dir.path());
    const FolderListing::Listing listing = listAndWait(folder);
    ASSERT_TRUE(listing);
    const auto bad = std::find_if(listing->begin(), listing->end(), [](const FolderEntry& entry) {
        return entry.name.startsWith(QStringLiteral("bad"));
    });
    ASSERT_NE(bad, listing->end());
    opened.clear();
    // The decoded name no longer matches the file on disk, so the folder is opened at once,
    // without a request or a wait.
    NotchKit::revealItem(bus.connection(), dir.filePath(bad->name),
                         [&](const QUrl& url) { opened.append(url.toString()); });
    EXPECT_EQ(opened, QStringList{folderURL});
    // The temporary folder cannot name it either.
    ::unlink(raw.constData());
}

TEST(DownloadsAnnouncer, FileCopiedInWholeIsAnnouncedAfterSettleAndOneRecheck)
{
    DownloadsRig rig;
    writeFile(rig.path("old.txt"), "here before");
    rig.start();

    writeFile(rig.path("movie.mkv"), QByteArray(5000, 'm'));
    ASSERT_TRUE(rig.waitForEvent());
    // Virtual time stands still while real events are awaited, so this is the moment the settle
    // started.
    const double eventAt = rig.scheduler.now();
    rig.advanceAndList(0.8);
    EXPECT_TRUE(rig.poster.posted.empty());
    rig.advanceAndList(1.0);
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    // A settle of 0.8 and one recheck after 1.0 make 1.8; the tolerance covers floating-point
    // addition.
    EXPECT_NEAR(rig.scheduler.now() - eventAt, 1.8, 1e-6);
    EXPECT_EQ(rig.poster.posted.front().message(), QStringLiteral("movie.mkv"));
    rig.revealed.clear();
    rig.poster.posted.front().runAction();
    // The peek's action must pass the full path of the file, not just the name shown as its
    // message.
    EXPECT_EQ(rig.revealed, QStringList{rig.path("movie.mkv")});
    EXPECT_FALSE(rig.announcer.isScanScheduled());
}

TEST(DownloadsAnnouncer, FilesPresentAtStartAreNeverAnnouncedEvenWhenTheyChange)
{
    DownloadsRig rig;
    writeFile(rig.path("old.txt"), "here");
    rig.start();
    // Truncating and rewriting raises real events, so a scan is scheduled even though the file is
    // old.
    writeFile(rig.path("old.txt"), "here and longer");
    ASSERT_TRUE(rig.waitForEvent());
    rig.advanceAndList(0.8);
    // Nothing is pending after the settle, so no recheck follows.
    EXPECT_FALSE(rig.announcer.isScanScheduled());
    EXPECT_TRUE(rig.poster.posted.empty());
}

TEST(DownloadsAnnouncer, AnEmptyFileStopsRecheckingAfterTheBoundUntilItIsWritten)
{
    DownloadsRig rig;
    rig.start();
    writeFile(rig.path("empty.bin"), {});
    ASSERT_TRUE(rig.waitForEvent());
    // The listing after the settle first shows the file and is not one of the rechecks counted
    // below.
    rig.advanceAndList(0.8);
    int rechecks = 0;
    // The cap of 100 ends the loop if rechecks never stop, so the test fails instead of hanging.
    while (rig.announcer.isScanScheduled() && rechecks < 100) {
        rig.advanceAndList(1.0);
        ++rechecks;
    }
    EXPECT_EQ(rechecks, NotchKit::DownloadTracker::recheckLimit);
    EXPECT_EQ(rig.announcer.tracker()->pendingNames(), QStringList{QStringLiteral("empty.bin")});
    EXPECT_TRUE(rig.poster.posted.empty());

    // Rechecks have ended by now, so the event of this write is what brings the announcer back to
    // the file.
    writeFile(rig.path("empty.bin"), "finally");
    ASSERT_TRUE(rig.waitForEvent());
    rig.advanceAndList(0.8);
    rig.advanceAndList(1.0);
    ASSERT_EQ(rig.poster.posted.size(), 1u);
    EXPECT_EQ(rig.poster.posted.front().message(), QStringLiteral("empty.bin"));
}

TEST(DownloadsAnnouncer, ADownloadsPathThatIsARegularFileSetsTheFlagAndStoppingClearsIt)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("Downloads"));
    writeFile(plain, "not a folder");
    DownloadsRig rig(plain);
    int changes = 0;
    // Counts change signals, so the test also notices a flag that is set repeatedly or without
    // need.
    QObject::connect(&rig.settings, &NotchKit::NotchSettings::changed, &rig.settings, [&] { ++changes; });
    rig.start();
    EXPECT_TRUE(rig.settings.downloadsFolderUnreadable());
    EXPECT_FALSE(rig.watcher.isWatching());
    // Without a first listing there is no baseline, and so no tracker.
    EXPECT_FALSE(rig.announcer.tracker());
    rig.announcer.stop();
    EXPECT_FALSE(rig.settings.downloadsFolderUnreadable());
    // One change for setting the flag and one for clearing it on stop.
    EXPECT_EQ(changes, 2);

    // A readable folder starts watching and leaves the flag alone.
    DownloadsRig readable;
    int readableChanges = 0;
    QObject::connect(&readable.settings, &NotchKit::NotchSettings::changed, &readable.settings,
                     [&] { ++readableChanges; });
    readable.start();
    EXPECT_TRUE(readable.watcher.isWatching());
    readable.announcer.stop();
    EXPECT_EQ(readableChanges, 0);
}

TEST(DownloadsAnnouncer, TheFolderDeletedWhileWatchedStopsTheListings)
{
    DownloadsRig rig;
    rig.start();
    writeFile(rig.path("a.bin"), "x");
    ASSERT_TRUE(rig.waitForEvent());
    rig.advanceAndList(0.8);
    // The file has been seen once with one byte, so a recheck is due when the folder disappears.
    ASSERT_TRUE(rig.announcer.isScanScheduled());
    ASSERT_TRUE(QDir(rig.location).removeRecursively());
    // The pending recheck already satisfies this wait, so it returns at once; its extra turn of
    // the loop is what delivers the deletion.
    ASSERT_TRUE(rig.waitForEvent());
    // The recheck was due after 1.0, so a listing after 0.8 shows that the deletion scheduled a
    // settle of its own.
    rig.advanceAndList(0.8);
    EXPECT_FALSE(rig.announcer.isScanScheduled());
    EXPECT_TRUE(rig.poster.posted.empty());
    // A folder that vanishes during a run ends the listings without raising the flag that a failed
    // start sets.
    EXPECT_FALSE(rig.settings.downloadsFolderUnreadable());
}

TEST(DownloadsAnnouncer, AnswersOfAStoppedRunAreIgnored)
{
    DownloadsRig rig;
    rig.announcer.start();
    // Stops before the event loop has turned, so the first listing is still unanswered.
    rig.announcer.stop();
    // The answer still passes through the counting folder, which shows that it arrived and was
    // then ignored; it must create no tracker and start no watch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.folder.answered == 1; }, waitMilliseconds));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.announcer.tracker());
    EXPECT_FALSE(rig.watcher.isWatching());
}

} // namespace
