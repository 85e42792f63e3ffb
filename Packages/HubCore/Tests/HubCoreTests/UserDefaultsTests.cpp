/*
 * Checks that a settings store kept in one JSON file holds on to its values through reloads,
 * unreadable files, failed saves, killed writers and other copies writing to the same file. Most
 * tests set values or write raw JSON, then read back through a new store or by parsing the file,
 * which tells what is on disk from what is merely in memory. A change counts for the session even
 * when its save fails, and a later save merges it into the file. Some tests start this same
 * program again as a child process.
 */
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ChildProcess.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FileSizeLimit.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using HubCore::JsonFileDefaults;
using HubCore::UserDefaults;

namespace {

// Replaces the whole content, and the file is closed by the time this returns, so a store opened
// next sees the bytes. A failed ASSERT leaves this helper but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, the same as an empty file, so callers
// compare with content they know.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While alive, file permissions bind the calling thread even when the suite runs as root:
// capabilities are per thread, and the store does its file work on the caller's thread.
class PermissionsBindThisThread {
public:
    // Saves the thread's capabilities, then drops the ones that let root pass permission checks.
    // If either call fails, isValid() is false and the destructor restores nothing. Create and
    // destroy the object on the same thread, as the destructor acts on whichever thread runs it.
    PermissionsBindThisThread()
    {
        m_ok = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_ok)
            return;
        __user_cap_data_struct bound[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is cleared. The permitted set keeps both capabilities, and that
        // is what lets the destructor raise them again. Both have numbers below 32, so they sit in
        // the first of the two words.
        bound[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &m_header, bound) == 0;
    }
    ~PermissionsBindThisThread()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool isValid() const { return m_ok; }

private:
    // A process id of 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface splits each capability set over two 32-bit words, so the kernel
    // fills two of these structures; one would be written past its end.
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

} // namespace

TEST(JsonFileDefaults, keepsEveryTypeAcrossReload)
{
    QTemporaryDir dir;
    // The folder "nested" does not exist yet, so the first save has to create it.
    const QString path = dir.filePath(QStringLiteral("nested/defaults.json"));
    {
        // The scope ends the writing store, so the values below come from a second store that has
        // only the file to go by.
        JsonFileDefaults d(path);
        d.setBool(QStringLiteral("b"), true);
        d.setInteger(QStringLiteral("i"), -42);
        d.setDouble(QStringLiteral("d"), 2.5);
        d.setString(QStringLiteral("s"), QStringLiteral("çağ"));
        d.setStringList(QStringLiteral("l"), {QStringLiteral("x"), QString()});
        // The length is given because the data starts with a zero byte and would otherwise end
        // there. 0xff is not valid UTF-8 either, so these bytes could not be kept as plain JSON
        // text.
        d.setData(QStringLiteral("data"), QByteArray("\x00\xff{}", 4));
    }
    JsonFileDefaults d(path);
    EXPECT_EQ(d.boolValue(QStringLiteral("b")), true);
    EXPECT_EQ(d.integerValue(QStringLiteral("i")), -42);
    EXPECT_EQ(d.doubleValue(QStringLiteral("d")), 2.5);
    EXPECT_EQ(d.doubleValue(QStringLiteral("i")), -42.0) << "an integer is also a number";
    EXPECT_EQ(d.stringValue(QStringLiteral("s")), QStringLiteral("çağ"));
    EXPECT_EQ(d.stringListValue(QStringLiteral("l")), (QStringList{QStringLiteral("x"), QString()}));
    EXPECT_EQ(d.dataValue(QStringLiteral("data")), QByteArray("\x00\xff{}", 4));
}

TEST(JsonFileDefaults, wrongTypesReadAsAbsentAndUnknownKeysSurviveWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Each value misses its type in its own way: text for a flag, a fraction for an integer, a
    // list with a number in it, and data whose text is not base64.
    writeFile(path, R"({"flag": "yes", "count": 2.5, "names": [1, "a"], "blob": {"data": "***"},
                       "future.setting": {"nested": [1, 2, {"x": null}]}, "nothing": null})");
    JsonFileDefaults d(path);
    EXPECT_EQ(d.boolValue(QStringLiteral("flag")), std::nullopt);
    EXPECT_EQ(d.integerValue(QStringLiteral("count")), std::nullopt);
    EXPECT_EQ(d.doubleValue(QStringLiteral("count")), 2.5);
    EXPECT_EQ(d.stringListValue(QStringLiteral("names")), std::nullopt);
    EXPECT_EQ(d.dataValue(QStringLiteral("blob")), std::nullopt);
    EXPECT_EQ(d.stringValue(QStringLiteral("nothing")), std::nullopt);
    EXPECT_EQ(d.boolValue(QStringLiteral("never.stored")), std::nullopt);
    EXPECT_TRUE(d.contains(QStringLiteral("future.setting")));

    // One setter writes the whole file again, so the keys this store could not interpret have to
    // be carried over from what it loaded.
    d.setBool(QStringLiteral("flag"), false);
    const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(
        stored.value(QStringLiteral("future.setting")).toObject().value(QStringLiteral("nested")).toArray().size(), 3);
    EXPECT_EQ(stored.value(QStringLiteral("names")).toArray().size(), 2);
    // The fallback is true, so a missing or mistyped flag would fail here instead of passing for
    // the stored false.
    EXPECT_EQ(stored.value(QStringLiteral("flag")).toBool(true), false);
}

TEST(JsonFileDefaults, datesAreStoredAsTaggedUtcTextToTheMillisecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // 07:30:00.250 at +01:00 is 06:30:00.250 UTC.
    const QDateTime local(QDate(2026, 12, 19), QTime(7, 30, 0, 250), QTimeZone(3600));
    {
        JsonFileDefaults d(path);
        d.setDate(QStringLiteral("updates.lastCheck"), local);
    }
    const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(stored.value(QStringLiteral("updates.lastCheck")).toObject(),
              (QJsonObject{{QStringLiteral("date"), QStringLiteral("2026-12-19T06:30:00.250Z")}}));

    JsonFileDefaults d(path);
    const auto date = d.dateValue(QStringLiteral("updates.lastCheck"));
    ASSERT_TRUE(date.has_value());
    // QDateTime compares instants, so 07:30 at +01:00 equals 06:30 UTC. The time spec therefore
    // needs its own check on the next line.
    EXPECT_EQ(*date, local) << "the same instant";
    EXPECT_EQ(date->timeSpec(), Qt::UTC);
    EXPECT_EQ(d.dataValue(QStringLiteral("updates.lastCheck")), std::nullopt) << "a date is not data";
    EXPECT_EQ(d.stringValue(QStringLiteral("updates.lastCheck")), std::nullopt);

    // The in-memory store must turn dates into UTC as the file store does, or code tested with one
    // would behave differently with the other.
    HubCore::InMemoryDefaults memory;
    memory.setDate(QStringLiteral("at"), local);
    EXPECT_EQ(memory.dateValue(QStringLiteral("at")), local);
    EXPECT_EQ(memory.dateValue(QStringLiteral("at"))->timeSpec(), Qt::UTC);
}

TEST(JsonFileDefaults, valuesThatAreNoDateReadAsNoneAndAreKeptAsideBeforeAWrite)
{
    // Near misses of the stored form, which is an object with the single key "date" holding UTC
    // text: no tag, a bare number, text that is no date, a number under the tag, an extra key, and
    // the tag for data.
    const char* cases[] = {
        R"("2026-12-19T06:30:00.000Z")",
        R"(1766125800)",
        R"({"date": "yesterday"})",
        R"({"date": 1766125800})",
        R"({"date": "2026-12-19T06:30:00.000Z", "zone": "UTC"})",
        R"({"data": "AAEC"})",
    };
    for (const char* stored : cases) {
        SCOPED_TRACE(stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        const QByteArray raw = QByteArray("{\"updates.lastCheck\": ") + stored + "}";
        writeFile(path, raw);
        JsonFileDefaults d(path);
        EXPECT_EQ(d.dateValue(QStringLiteral("updates.lastCheck")), std::nullopt);

        TestSupport::ExpectedMessages expected;
        expected.expectWarning(
            QRegularExpression(QStringLiteral("^Kept an unreadable stored value of updates.lastCheck ")));
        // Must come before setDate(), which replaces the raw value. The copy goes under the same
        // key with ".unreadable" added.
        d.preserveUnreadable(QStringLiteral("updates.lastCheck"), QStringLiteral("updates"));
        d.setDate(QStringLiteral("updates.lastCheck"), QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()));
        const QJsonObject now = QJsonDocument::fromJson(readFile(path)).object();
        EXPECT_EQ(now.value(QStringLiteral("updates.lastCheck.unreadable")),
                  QJsonDocument::fromJson(raw).object().value(QStringLiteral("updates.lastCheck")));
        // A new store reads the file, so this shows that the new date was saved and not just held
        // in memory.
        EXPECT_EQ(JsonFileDefaults(path).dateValue(QStringLiteral("updates.lastCheck")),
                  QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()));
    }
}

TEST(JsonFileDefaults, unparsableFileIsMovedAsideNotOverwritten)
{
    // The middle two are valid JSON but not objects, and only an object can hold keys. The last
    // has its length given because it contains a zero byte.
    const QByteArray cases[] = {"{ not json", "[1, 2, 3]", "\"just a string\"", QByteArray("\xff\xfe\x00", 3)};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        writeFile(path, bytes);
        TestSupport::ExpectedMessages expected;
        // Registered before the store is created, because the constructor loads the file and logs
        // the warning.
        expected.expectWarning(
            QRegularExpression(QStringLiteral("^The defaults file could not be parsed and was moved to ")));
        JsonFileDefaults d(path);
        EXPECT_TRUE(d.keys().isEmpty());
        ASSERT_FALSE(d.movedAsidePath().isEmpty());
        EXPECT_EQ(readFile(d.movedAsidePath()), bytes);
        // This save creates a new file at the original path, which must not disturb the one moved
        // aside.
        d.setBool(QStringLiteral("a"), true);
        EXPECT_EQ(readFile(d.movedAsidePath()), bytes) << "the old file is kept as it was";
    }
}

TEST(JsonFileDefaults, aFileThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray stored = R"({"theme": "dark", "count": 3, "module.clock.enabled": false})";
    struct Row {
        const char* name;
        std::function<void(const QString& path)> makeUnreadable;
        std::function<void(const QString& path)> makeReadable;
        // True where the settings come back with the permission. In the other rows makeReadable
        // removes the obstacle and leaves nothing at the path.
        bool keepsTheStoredKeys;
    };
    const Row rows[] = {
        {"no read permission",
         [&](const QString& path) {
             writeFile(path, stored);
             QFile::setPermissions(path, QFileDevice::WriteOwner);
         },
         [](const QString& path) { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         true},
        {"a folder in its place", [](const QString& path) { QDir().mkpath(path); },
         [](const QString& path) { QDir().rmdir(path); }, false},
        // Opening one for reading would wait for a writer forever, and start-up with it.
        {"a FIFO in its place", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
         [](const QString& path) { QFile::remove(path); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.json"));
        row.makeUnreadable(path);
        {
            // Without this, root would read the file in the first row despite its permissions, and
            // no warning would come.
            PermissionsBindThisThread bind;
            ASSERT_TRUE(bind.isValid());
            TestSupport::ExpectedMessages expected;
            expected.expectWarning(
                QRegularExpression(QStringLiteral("^Cannot read the defaults file; changes stay unsaved")));
            JsonFileDefaults d(path);
            EXPECT_TRUE(d.keys().isEmpty());
            // The store could not see what the file holds, so writing its own few keys would wipe
            // out the rest.
            const auto saved = d.setBool(QStringLiteral("probe"), true);
            ASSERT_FALSE(saved.has_value()) << "a save over unread settings is refused";
            EXPECT_EQ(saved.error(), UserDefaults::SaveError::storedFileUnread);
            EXPECT_EQ(d.boolValue(QStringLiteral("probe")), true) << "the change holds for the session";
            // The store has no keys loaded and cannot tell whether "theme" exists, yet it must
            // remember the removal for the save that later succeeds.
            EXPECT_FALSE(d.remove(QStringLiteral("theme")).has_value());

            row.makeReadable(path);
            if (row.keepsTheStoredKeys) {
                EXPECT_EQ(readFile(path), stored) << "the user's file is untouched";
            }
            // This save reads the file first and lays the session's changes over it. In the first
            // row, theme, count 3 and the clock flag become count 4, the clock flag and probe:
            // theme is removed, count replaced and probe added.
            EXPECT_TRUE(d.setInteger(QStringLiteral("count"), 4).has_value()) << "saves once the file reads again";
        }
        const QJsonObject now = QJsonDocument::fromJson(readFile(path)).object();
        EXPECT_EQ(now.value(QStringLiteral("probe")).toBool(), true);
        EXPECT_EQ(now.value(QStringLiteral("count")).toInt(), 4) << "the session's change wins";
        EXPECT_FALSE(now.contains(QStringLiteral("theme"))) << "a removal made meanwhile holds";
        EXPECT_EQ(now.contains(QStringLiteral("module.clock.enabled")), row.keepsTheStoredKeys);
    }
}

TEST(JsonFileDefaults, readingDefaultsCreatesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    JsonFileDefaults d(path);
    EXPECT_EQ(d.boolValue(QStringLiteral("x")), std::nullopt);
    // Removing a key that is not there changes nothing, so it must not cause a save either.
    d.remove(QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(UserDefaults, changeSignalNamesTheKey)
{
    HubCore::InMemoryDefaults d;
    QSignalSpy spy(&d, &UserDefaults::changed);
    d.setInteger(QStringLiteral("a"), 1);
    d.remove(QStringLiteral("a"));
    d.remove(QStringLiteral("a"));
    // Three calls but two signals: the second remove finds no key and so has nothing to announce.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
}

TEST(UserDefaults, preserveUnreadableCopiesTheRawValueOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    writeFile(path, R"({"notch.stripLayout": {"leading": 3}})");
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(
        QRegularExpression(QStringLiteral("^Kept an unreadable stored value of notch.stripLayout ")));
    JsonFileDefaults d(path);
    EXPECT_TRUE(d.preserveUnreadable(QStringLiteral("notch.stripLayout")));
    // Replaces the original value, so from here on the raw layout exists only in the copy.
    d.setData(QStringLiteral("notch.stripLayout"), "{}");
    EXPECT_FALSE(d.preserveUnreadable(QStringLiteral("notch.stripLayout"))) << "an earlier copy is never replaced";
    // The copy still holds the 3 from the first call. Had the second call copied again, it would
    // hold the replacement, and the user's layout would be lost.
    const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(
        stored.value(QStringLiteral("notch.stripLayout.unreadable")).toObject().value(QStringLiteral("leading")).toInt(),
        3);
    // Nothing is stored under this key, so there is nothing to copy.
    EXPECT_FALSE(d.preserveUnreadable(QStringLiteral("absent")));
}

// The child of the test below: writes growing values forever, one line per write.
const TestSupport::ChildEntry endlessWriter("json-defaults-writer", [](const QStringList& arguments) {
    if (arguments.size() != 1)
        return 2;
    JsonFileDefaults d(arguments.first());
    for (int i = 0;; ++i) {
        // The value starts at 20000 characters and grows by one per step, so each save has a good
        // deal to write and a kill has a fair chance of landing inside one.
        d.setString(QStringLiteral("payload"), QString(20000 + i, QLatin1Char('x')));
        d.setInteger(QStringLiteral("counter"), i);
        // Printed after both setters have returned, so a line seen by the parent means that
        // payload and counter have each been saved at least once.
        fprintf(stdout, "@wrote %d@\n", i);
        // Output to a pipe is buffered in blocks, so without the flush the parent would wait for
        // lines that are still held in this process.
        fflush(stdout);
    }
});

TEST(JsonFileDefaults, killedWriterNeverLeavesATruncatedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // The folder is shared by the rounds, so from the second round on the child replaces a file
    // that an earlier, killed child left behind.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    TestSupport::childArguments(QStringLiteral("json-defaults-writer"), {path}));
        ASSERT_TRUE(child.waitForStarted());
        int lines = 0;
        // The rounds wait for 3, 10, 17, 24 and 31 lines, so the kill lands at different points of
        // the writing. Ten seconds without output end the wait, and the check below then decides.
        while (lines < 3 + round * 7 && child.waitForReadyRead(10000))
            lines += child.readAll().count("@wrote");
        ASSERT_GE(lines, 3);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // Waits until the child is gone, so that nothing writes to the file while it is checked.
        child.waitForFinished();

        JsonFileDefaults d(path);
        // A store that cannot parse its file moves it aside on loading, so an empty path means the
        // JSON was whole.
        EXPECT_TRUE(d.movedAsidePath().isEmpty()) << "the file parsed after a kill";
        const auto counter = d.integerValue(QStringLiteral("counter"));
        ASSERT_TRUE(counter.has_value());
        EXPECT_GE(d.stringValue(QStringLiteral("payload")).value_or(QString()).size(), 20000);
    }
}

// A save that cannot reach the disk keeps the old file whole, says so in the log and to the
// caller, and keeps the change pending until a later save succeeds.
TEST(JsonFileDefaults, aSaveThatFailsKeepsTheOldFileAndIsReported)
{
    struct Row {
        const char* name;
        // Sets up the failure and returns a guard that holds it in place while it lives; null
        // means it could not be set up. shared_ptr<void> remembers how to destroy the real object,
        // so guards of different types fit one signature.
        std::function<std::shared_ptr<void>(const QString& folder)> fail;
    };
    const Row rows[] = {
        {"a full disk",
         [](const QString&) -> std::shared_ptr<void> {
             // The first small file is already written when this limit starts. The next save
             // carries 4096 characters, far past 64, so it cannot be completed.
             auto limit = std::make_shared<TestSupport::FileSizeLimit>(64);
             return limit->isValid() ? limit : nullptr;
         }},
        {"a read-only folder",
         [](const QString& folder) -> std::shared_ptr<void> {
             // Taking write permission from the folder stops new files from being created in it,
             // even though the defaults file itself stays writable.
             QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             auto bind = std::make_shared<PermissionsBindThisThread>();
             return bind->isValid() ? bind : nullptr;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("brimvale"));
        const QString path = folder + QStringLiteral("/defaults.json");
        JsonFileDefaults d(path);
        // This save must succeed, as it creates the folder and the old file that the failing saves
        // are measured against.
        ASSERT_TRUE(d.setString(QStringLiteral("shelf.items"), QStringLiteral("old")).has_value());
        const QByteArray before = readFile(path);
        QSignalSpy failing(&d, &UserDefaults::failingToSaveChanged);
        {
            // The failure lasts until the end of this block, where the guard is released.
            const std::shared_ptr<void> failure = row.fail(folder);
            ASSERT_NE(failure, nullptr);
            TestSupport::ExpectedMessages expected;
            expected.expectWarning(
                QRegularExpression(QStringLiteral("^Cannot write the defaults file; the old one is kept")));
            const auto saved = d.setString(QStringLiteral("shelf.items"), QString(4096, QLatin1Char('n')));
            ASSERT_FALSE(saved.has_value());
            EXPECT_EQ(saved.error(), UserDefaults::SaveError::writeFailed);
            EXPECT_TRUE(d.isFailingToSave());
            EXPECT_EQ(d.failedSaveCount(), 1u);
            EXPECT_FALSE(d.setBool(QStringLiteral("notch.checksInternet"), true).has_value());
            EXPECT_EQ(readFile(path), before) << "the old file is untouched";
            // Hidden files are listed too, so a leftover whose name starts with a dot would raise
            // the count above two.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
        }
        // The guard does not give the folder its write permission back, so it is done here for the
        // save below and for the removal of the temporary folder. In the first row it changes
        // nothing that matters.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(d.stringValue(QStringLiteral("shelf.items"))->size(), 4096) << "the change holds for the session";
        // Sets a key that has not been touched before, so the other two can reach the file only as
        // changes still pending from the failed saves.
        ASSERT_TRUE(d.setInteger(QStringLiteral("count"), 1).has_value());
        EXPECT_FALSE(d.isFailingToSave());
        // One signal when saving starts to fail and one when it works again. The second failed
        // save adds none, because the state was already failing.
        ASSERT_EQ(failing.count(), 2);
        EXPECT_EQ(failing.at(0).at(0).toBool(), true);
        EXPECT_EQ(failing.at(1).at(0).toBool(), false);
        const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
        EXPECT_EQ(stored.value(QStringLiteral("shelf.items")).toString().size(), 4096) << "the pending change is saved";
        EXPECT_EQ(stored.value(QStringLiteral("notch.checksInternet")).toBool(), true);
    }
}

TEST(JsonFileDefaults, twoCopiesOnOneFileKeepEachOthersKeysAndTheLastWriterWinsPerKey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Both stores open before the file exists, so each learns of the other's keys from the file
    // later on.
    JsonFileDefaults first(path);
    JsonFileDefaults second(path);
    QSignalSpy secondChanged(&second, &UserDefaults::changed);

    first.setString(QStringLiteral("shelf.items"), QStringLiteral("from the first"));
    // Saving takes in what the file holds by now, which is how this store comes to know the key
    // written by the first.
    second.setString(QStringLiteral("shipments.items"), QStringLiteral("from the second"));
    EXPECT_EQ(second.stringValue(QStringLiteral("shelf.items")), QStringLiteral("from the first"));
    EXPECT_TRUE(secondChanged.contains(QVariantList{QStringLiteral("shelf.items")})) << "observers hear what came in";

    first.setInteger(QStringLiteral("count"), 1);
    second.setInteger(QStringLiteral("count"), 2);
    // The second store still has this key in memory. Its next save must see that the key has gone
    // from the file and drop it, rather than write it back.
    first.remove(QStringLiteral("shipments.items"));
    second.setBool(QStringLiteral("notch.checksInternet"), true);

    const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(stored.value(QStringLiteral("shelf.items")).toString(), QStringLiteral("from the first"));
    EXPECT_EQ(stored.value(QStringLiteral("count")).toInt(), 2) << "the later write of the key wins";
    EXPECT_FALSE(stored.contains(QStringLiteral("shipments.items"))) << "a removal by the other copy holds";
    EXPECT_EQ(stored.value(QStringLiteral("notch.checksInternet")).toBool(), true);
    // A new store and the second one agree on the keys, so its memory matches the file after the
    // merges.
    EXPECT_EQ(JsonFileDefaults(path).keys(), second.keys());
}

// The child of the test below: counts its own key up, one save per step.
const TestSupport::ChildEntry counter("json-defaults-counter", [](const QStringList& arguments) {
    // Expects the path, the key and the number of steps, in that order.
    if (arguments.size() != 3)
        return 2;
    JsonFileDefaults d(arguments.at(0));
    const int steps = arguments.at(2).toInt();
    for (int i = 1; i <= steps; ++i) {
        // A save that fails ends the child with 1, which the parent reports as a wrong exit code
        // rather than as a lost change.
        if (!d.setInteger(arguments.at(1), i))
            return 1;
    }
    return 0;
});

TEST(JsonFileDefaults, processesSavingAtOnceLoseNoneOfEachOthersChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    constexpr int steps = 60;
    const QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    std::vector<std::unique_ptr<QProcess>> children;
    // All the children are started before the first wait, so that their saves overlap.
    for (const QString& key : keys) {
        auto& child = children.emplace_back(std::make_unique<QProcess>());
        child->start(
            QCoreApplication::applicationFilePath(),
            TestSupport::childArguments(QStringLiteral("json-defaults-counter"), {path, key, QString::number(steps)}));
    }
    for (const auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(30000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    }
    const QJsonObject stored = QJsonDocument::fromJson(readFile(path)).object();
    // Each child counts from 1 to 60 on its own key and then stops. If another child's save put
    // back an older value after that, nobody would correct it, and the key would read less than
    // 60.
    for (const QString& key : keys)
        EXPECT_EQ(stored.value(key).toInt(), steps) << key.toStdString();
}
