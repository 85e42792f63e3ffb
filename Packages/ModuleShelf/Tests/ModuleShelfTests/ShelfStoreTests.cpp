/*
 * Pins down how the shelf's list is ordered, capped, saved, reloaded, repaired and pruned. Cases
 * about the list alone inject an existence check that says yes, so made-up paths such as /x/A will
 * do, while the relaunch case and the first pruning case work on real temporary files. Stored data
 * is prepared or inspected directly in the defaults object the store was given, which shows what
 * was written and when. Pruning answers through a callback, so those cases keep the event loop
 * turning until it has run.
 */
#include <ModuleShelf/Storage/ShelfStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>
#include <TestSupport/ExpectedMessages.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace ModuleShelf;

namespace {

// Fixed and in whole seconds, so dates compare equal after a reload without depending on the
// clock.
const QDateTime dropTime = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

QList<QUrl> files(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// Keeps the list's order, so comparing the result checks order as well as content.
QStringList paths(const ShelfStore& store)
{
    QStringList found;
    for (const ShelfItem& item : store.items())
        found << item.path;
    return found;
}

// Stem "old" with a count of 2 gives /x/old0 and /x/old1.
QStringList numbered(const QString& stem, int count)
{
    QStringList made;
    for (int index = 0; index < count; ++index)
        made << QStringLiteral("/x/%1%2").arg(stem).arg(index);
    return made;
}

// Prunes and turns the event loop until the answer is in (a few seconds at most).
bool prune(ShelfStore& store)
{
    bool done = false;
    store.pruneMissing([&done] { done = true; });
    // Bounds the wait, so a callback that never comes makes the function return false instead of
    // hanging the test.
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done;
}

// Every file exists: these cases are about order only.
ShelfStore::FileExists always()
{
    return [](const QByteArray&) { return true; };
}

} // namespace

TEST(ShelfStore, AddKeepsDropOrderNewestFirstReplacesReDropsAndCaps)
{
    struct Case {
        const char* name;
        QStringList before;
        QList<QUrl> drop;
        // Counts the local files in the drop, not the entries kept: 35 files on an empty shelf
        // answer 35 although 30 remain.
        int answer;
        QStringList after;
    };
    // The full shelf starts with old0 to old29; two new files make 32, so old28 and old29 fall off
    // the end. A drop replaces entries that were already listed, but a file named twice within one
    // drop gives two entries.
    const Case cases[] = {
        {"a drop goes in front",
         {"/x/X", "/x/Y"},
         files({"/x/A", "/x/B", "/x/C"}),
         3,
         {"/x/A", "/x/B", "/x/C", "/x/X", "/x/Y"}},
        {"a re-dropped file moves to the front", {"/x/A", "/x/B", "/x/C"}, files({"/x/B"}), 1, {"/x/B", "/x/A", "/x/C"}},
        {"web links are no files", {"/x/A"}, {QUrl("https://example.com/a")}, 0, {"/x/A"}},
        {"one file among links", {}, {QUrl("https://example.com"), QUrl::fromLocalFile("/x/F")}, 1, {"/x/F"}},
        {"the same file twice makes two entries", {}, files({"/x/A", "/x/A"}), 2, {"/x/A", "/x/A"}},
        {"a full shelf loses its oldest", numbered("old", 30), files({"/x/N1", "/x/N2"}), 2,
         QStringList{"/x/N1", "/x/N2"} + numbered("old", 28)},
        {"35 at once keep the first 30", {}, files(numbered("f", 35)), 35, numbered("f", 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubCore::InMemoryDefaults defaults;
        ShelfStore store(defaults, always());
        QList<QUrl> seed = files(c.before);
        // Each add puts its file in front, so the wanted list is fed backwards: for X, Y the loop
        // adds Y, then X, and the shelf reads X, Y.
        std::reverse(seed.begin(), seed.end());
        for (const QUrl& url : seed)
            store.add({url}, dropTime.addSecs(-60));
        // Both snapshots are taken after seeding. A key that was never written reads as empty
        // bytes, so the empty starting shelf needs no special case.
        const QByteArray storedBefore = defaults.dataValue(ShelfStore::itemsKey()).value_or(QByteArray());
        const QList<ShelfItem> itemsBefore = store.items();
        EXPECT_EQ(store.add(c.drop, dropTime), c.answer);
        EXPECT_EQ(paths(store), c.after);
        // A drop without local files must not rebuild the list or save it in another form, so
        // whole items and stored bytes are compared, not just paths.
        if (c.answer == 0) {
            EXPECT_EQ(store.items(), itemsBefore);
            EXPECT_EQ(defaults.dataValue(ShelfStore::itemsKey()).value_or(QByteArray()), storedBefore);
        }
    }
}

TEST(ShelfStore, KeepsItsListInTheDefaultsFileAcrossARelaunchOnlyWhileKeepingIsOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("a.txt"));
    // Creates the file, empty, and closes it at once; it has to exist for the bookmark asserted
    // below.
    QFile(file).open(QIODevice::WriteOnly);
    const QString defaultsFile = folder.filePath(QStringLiteral("defaults.json"));
    // Lives outside the three blocks, each of which stands for one launch: defaults and store are
    // destroyed at its end, so the next block knows only what reached the file.
    QList<ShelfItem> first;
    {
        HubCore::JsonFileDefaults defaults(defaultsFile);
        ShelfStore store(defaults);
        // A folder is dropped along with the file, so the round trip covers both kinds of entry.
        store.add(files({file, folder.path()}), dropTime);
        first = store.items();
        ASSERT_TRUE(first.front().bookmark.has_value());
    }
    {
        HubCore::JsonFileDefaults defaults(defaultsFile);
        ShelfStore store(defaults);
        EXPECT_EQ(store.items(), first) << "ids, paths, bookmarks and dates come back";
        // Switching keeping off removes the stored list at once but leaves the one in memory
        // alone. That is why this launch still shows its files and the next one starts empty.
        store.setKeepsItems(false);
        EXPECT_FALSE(defaults.contains(ShelfStore::itemsKey()));
        EXPECT_EQ(store.items(), first) << "the shelf keeps its files until quitting";
    }
    {
        HubCore::JsonFileDefaults defaults(defaultsFile);
        ShelfStore store(defaults);
        EXPECT_TRUE(store.items().isEmpty());
    }
}

TEST(ShelfStore, OneBadStoredEntryIsSkippedAndTheRawListKeptAside)
{
    // Set up before the store is built, so that warnings given during loading are covered too.
    TestSupport::ExpectedMessages expected;
    expected.expect(QtWarningMsg, QRegularExpression(QStringLiteral("unreadable|cannot be read")));
    // toJson has to give back this very object: the id in capitals without braces, and the date
    // with its fraction. A half is exact in binary, so the number survives the round trip
    // unchanged.
    const QJsonObject good{
        {"id", "2B8B2A4E-0C4F-4C52-9A57-1B7C6F3D0A11"}, {"path", "/x/good"}, {"addedAt", 700000000.5}};
    // Two of the five entries are usable. The others fail on an id that is no UUID, a bookmark
    // that is no base64, and a missing id; a bad bookmark costs the whole entry even though its
    // path could be read.
    const QJsonArray stored{
        good,
        QJsonObject{{"id", "not-a-uuid"}, {"path", "/x/bad"}, {"addedAt", 1.0}},
        QJsonObject{{"id", "3B8B2A4E-0C4F-4C52-9A57-1B7C6F3D0A12"},
                    {"path", "/x/garbage"},
                    {"addedAt", 1.0},
                    {"bookmark", "!!not base64!!"}},
        QJsonObject{{"path", "/x/noid"}, {"addedAt", 1.0}},
        QJsonObject{{"id", "4B8B2A4E-0C4F-4C52-9A57-1B7C6F3D0A13"}, {"path", "/x/later"}, {"addedAt", 2.0}},
    };
    const QByteArray raw = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    HubCore::InMemoryDefaults defaults;
    defaults.setData(ShelfStore::itemsKey(), raw);
    ShelfStore store(defaults, always());
    EXPECT_EQ(paths(store), (QStringList{"/x/good", "/x/later"}));
    EXPECT_EQ(store.items().front().toJson(), good);
    EXPECT_EQ(defaults.dataValue(ShelfStore::itemsKey()), raw) << "nothing written while loading";

    // The first save after loading writes only the readable entries, so the raw list must be
    // copied to the ".unreadable" key before it is overwritten.
    store.add(files({"/x/new"}), dropTime);
    EXPECT_EQ(defaults.dataValue(ShelfStore::itemsKey() + ".unreadable"), raw);

    HubCore::InMemoryDefaults damaged;
    // Here the whole value is unreadable rather than one entry, and the store starts empty instead
    // of failing.
    damaged.setData(ShelfStore::itemsKey(), "{not json");
    ShelfStore empty(damaged, always());
    EXPECT_TRUE(empty.items().isEmpty());
    // The list is already empty, but assigning an equal list still saves, and this save is what
    // sets the damaged text aside.
    empty.setItems({});
    EXPECT_EQ(damaged.dataValue(ShelfStore::itemsKey() + ".unreadable"), QByteArray("{not json"));
}

TEST(ShelfStore, AssignmentsSaveAlwaysAndNotifyOnlyOnChange)
{
    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults, always());
    QSignalSpy changes(&store, &ShelfStore::itemsChanged);
    // Assigns the list the store already has: the key appears in the defaults, yet no signal is
    // sent.
    store.setItems({});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(defaults.contains(ShelfStore::itemsKey())) << "an equal list still saves";
    store.add(files({"/x/A"}), dropTime);
    EXPECT_EQ(changes.count(), 1);
    // Taken away by hand, so that finding the key again proves the next call wrote it.
    defaults.remove(ShelfStore::itemsKey());
    // A fresh random id matches no entry, so the list stays as it is.
    store.remove(QUuid::createUuid());
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_TRUE(defaults.contains(ShelfStore::itemsKey())) << "removing an unknown id still saves";
    store.remove(store.items().front().id);
    EXPECT_TRUE(store.items().isEmpty());

    // Text where a boolean belongs is not interpreted: both switches come up on, even the one that
    // says "no".
    defaults.setString(ShelfStore::keepsItemsKey(), "yes");
    defaults.setString(ShelfStore::showsCountKey(), "no");
    ShelfStore fresh(defaults, always());
    EXPECT_TRUE(fresh.keepsItems());
    EXPECT_TRUE(fresh.showsCount());
}

TEST(ShelfStore, KeepsASwitchThatIsNoBooleanAsideBeforeWritingOverIt)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setString(ShelfStore::keepsItemsKey(), "yes");
    defaults.setString(ShelfStore::showsCountKey(), "no");
    ShelfStore store(defaults, always());
    // Created after the store, so the warnings it waits for are those of the two setters below,
    // one for each switch.
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^Kept an unreadable stored value of shelf.keepsItems ")));
    expected.expectWarning(QRegularExpression(QStringLiteral("^Kept an unreadable stored value of shelf.showsCount ")));
    store.setKeepsItems(false);
    store.setShowsCount(false);
    // The old text is kept under its own key while the switch's key now holds a real boolean, so
    // nothing the user had stored is lost.
    EXPECT_EQ(defaults.stringValue(ShelfStore::keepsItemsKey() + ".unreadable"), "yes");
    EXPECT_EQ(defaults.stringValue(ShelfStore::showsCountKey() + ".unreadable"), "no");
    EXPECT_EQ(defaults.boolValue(ShelfStore::keepsItemsKey()), false);
}

TEST(ShelfStore, PruningForgetsOnlyFilesGoneFromAFolderThatIsStillThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    // Makes a file with known bytes and returns its full path; the bytes are read back at the end
    // to show that the shelf left the file alone.
    const auto touch = [&](const QString& name) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("kept bytes");
        return dir.filePath(name);
    };
    const QString kept = touch("kept.txt");
    const QString deleted = touch("deleted.txt");
    const QString renamed = touch("before.txt");
    ASSERT_TRUE(dir.mkdir("drive"));
    const QString onDrive = dir.filePath("drive/photo.jpg");
    QFile(onDrive).open(QIODevice::WriteOnly);
    const QString link = dir.filePath("link");
    // The link points to a file that stays, and must keep its own entry beside that file's.
    ASSERT_EQ(::symlink(kept.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    // A name that is no UTF-8: only the bookmark holds its bytes.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
    {
        // Opened through the system call because the name's bytes must reach the file system
        // exactly as they are, without passing through QString.
        const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // As a file manager hands it over: the raw bytes percent-encoded.
    const QUrl rawURL = QUrl::fromEncoded("file://" + rawName.toPercentEncoding("/"));
    // Serves only to find the entry again. Decoding to text loses the byte 0xE9, so this string
    // does not lead back to the file.
    const QString rawPathText = rawURL.toLocalFile();
    ASSERT_TRUE(dir.mkdir("docs"));

    HubCore::InMemoryDefaults defaults;
    ShelfStore store(defaults);
    // Seven entries of different kinds: plain files, one in a subfolder, a link, a folder and the
    // file with the raw name. This store uses its own existence check, so they have to be real.
    store.add(files({kept, deleted, renamed, onDrive, link, dir.filePath("docs")}) + QList<QUrl>{rawURL}, dropTime);
    ASSERT_EQ(store.items().size(), 7);

    QSignalSpy changed(&store, &ShelfStore::itemsChanged);
    // A first pass with everything in place shows that pruning neither drops an entry nor sends a
    // signal when there is nothing to forget.
    ASSERT_TRUE(prune(store));
    EXPECT_EQ(store.items().size(), 7) << "nothing gone, nothing forgotten";
    EXPECT_EQ(changed.count(), 0);

    // From here each change stands for one rule: a file missing from a folder that still exists is
    // forgotten, a renamed one is followed, and one whose folder is missing too is kept. Of seven
    // entries only the deleted one goes, leaving six.
    ASSERT_TRUE(QFile::remove(deleted));
    ASSERT_TRUE(QFile::rename(renamed, dir.filePath("after.txt")));
    // The drive goes as an unplugged one would: its folder with it.
    ASSERT_TRUE(QDir(dir.filePath("drive")).removeRecursively());
    ASSERT_TRUE(prune(store));
    QStringList left = paths(store);
    EXPECT_FALSE(left.contains(deleted));
    EXPECT_TRUE(left.contains(renamed)) << "a rename in its folder is followed and keeps the old path";
    EXPECT_TRUE(left.contains(onDrive)) << "a file whose folder is gone may be on an unplugged drive";
    EXPECT_TRUE(left.contains(link));
    EXPECT_TRUE(left.contains(rawPathText)) << "found through the bookmark's raw bytes";
    EXPECT_TRUE(left.contains(dir.filePath("docs")));
    EXPECT_EQ(left.size(), 6);

    // The entry is looked up by its old path, which stays as stored; only resolvedPath gives the
    // new name.
    const auto renamedItem = std::ranges::find(store.items(), renamed, &ShelfItem::path);
    EXPECT_EQ(renamedItem->resolvedPath(), QFile::encodeName(dir.filePath("after.txt")));
    const auto rawItem = std::ranges::find(store.items(), rawPathText, &ShelfItem::path);
    // Compared as bytes, since only they tell the real name from its lossy text form.
    EXPECT_EQ(rawItem->resolvedPath(), rawName);

    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), "kept bytes") << "the shelf never touched the file";
    ::unlink(rawName.constData());
}

// A check that hangs, as on a mount that stopped answering, stalls nothing: the event loop keeps
// turning, drops land when the answer comes, and what changed meanwhile is kept.
TEST(ShelfStore, PruningChecksOffTheMainThread)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    // Shared between the thread that runs the check and this one, hence atomic. They are declared
    // before the store, so they outlive it.
    std::atomic<bool> released = false;
    std::atomic<bool> checking = false;
    HubCore::InMemoryDefaults defaults;
    // Reports that it has started, then spins until released, playing a mount that does not
    // answer. Only gone.txt is reported missing, and no file is created for any of these names.
    ShelfStore store(defaults, [&](const QByteArray& path) {
        checking = true;
        while (!released)
            std::this_thread::yield();
        return !path.endsWith("gone.txt");
    });
    store.add(files({dir.filePath("gone.txt"), dir.filePath("kept.txt"), dir.filePath("forgotten.txt")}), dropTime);

    bool done = false;
    QElapsedTimer clock;
    clock.start();
    // Minus one means the timer has not fired; any real reading is zero or more.
    qint64 timerFired = -1;
    QTimer::singleShot(50, [&] { timerFired = clock.elapsed(); });
    store.pruneMissing([&] { done = true; });
    EXPECT_LT(clock.elapsed(), 100) << "the call does not wait for the check";
    QDeadlineTimer deadline(5000);
    // Waits for both the timer and the start of the check. Without the second condition the timer
    // might fire before the check began, and the test would prove nothing about a hanging one.
    while ((timerFired < 0 || !checking) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_GE(timerFired, 0);
    EXPECT_LT(timerFired, 500) << "the timer fired on time while the check hung";
    EXPECT_FALSE(done);

    // Changes the list while the check still hangs. Neither call may run the check itself on this
    // thread: it would spin forever, as released is still false.
    store.add(files({dir.filePath("new.txt")}), dropTime);
    store.remove(std::ranges::find(store.items(), dir.filePath("forgotten.txt"), &ShelfItem::path)->id);
    released = true;
    // Uses up what is left of the same five seconds, so both waits together stay within one limit.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(done);
    // The list was gone, kept, forgotten. Adding and removing made it new, gone, kept, and the
    // late answer takes out gone.txt alone; putting back the list from before the check would lose
    // new.txt and revive forgotten.txt.
    EXPECT_EQ(paths(store), (QStringList{dir.filePath("new.txt"), dir.filePath("kept.txt")}));
}
