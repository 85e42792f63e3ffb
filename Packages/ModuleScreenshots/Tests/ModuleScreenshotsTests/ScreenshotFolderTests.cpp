/*
 * Checks how the screenshot folder is found, listed, waited on and watched, working on real files
 * in temporary folders. Settings lookups run in this process when only a file has to be parsed,
 * and in a child process when the desktop environment matters. The stability tests go through
 * StabilityRun on a manual scheduler, so seconds of waiting pass in virtual time and can be
 * measured exactly. The watcher tests need the real event loop instead, because inotify events
 * come from the kernel, and so they poll a change counter with a deadline.
 */
#include <ModuleScreenshots/Watching/FolderWatcher.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <TestSupport/ChildProcess.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace ModuleScreenshots;
using TestSupport::ManualScheduler;

namespace {

// WriteOnly truncates, so writing to the same path again replaces its content. A failed
// ASSERT_TRUE leaves only this helper: the calling test is marked as failed but carries on.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sorting makes the comparison independent of the order in which the listing returns its entries.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& path : paths)
        out.append(QFileInfo(path).fileName());
    out.sort();
    return out;
}

TEST(ScreenshotFolder, FollowsSpectaclesOwnFolderSetting)
{
    QTemporaryDir config;
    const QString home = QDir::homePath();
    const struct {
        const char* label;
        QByteArray file;
        std::optional<QString> folder;
    } cases[] = {
        {"today's key", "[General]\nx=1\n[ImageSave]\nimageSaveLocation=file:///srv/shots/\n",
         QStringLiteral("/srv/shots")},
        {"older key", "[General]\ndefault-save-location=file:///srv/old/\n", QStringLiteral("/srv/old")},
        {"both", "[ImageSave]\nimageSaveLocation=file:///srv/new\n[General]\ndefault-save-location=file:///srv/old\n",
         QStringLiteral("/srv/new")},
        {"expanded", "[ImageSave]\nimageSaveLocation[$e]=file://$HOME/Bilder/\n", home + QStringLiteral("/Bilder")},
        {"a path", "[ImageSave]\nimageSaveLocation=~/Shots\n", QStringLiteral("~/Shots")},
        {"other group", "[Other]\nimageSaveLocation=file:///srv/shots\n", std::nullopt},
        {"empty", "[ImageSave]\nimageSaveLocation=\n", std::nullopt},
        {"not a file URL", "[ImageSave]\nimageSaveLocation=smb://server/shots\n", std::nullopt},
    };
    // Has to run before the loop, whose first pass creates the file.
    EXPECT_EQ(ScreenshotFolder::spectacleFolder(config.path()), std::nullopt) << "no file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(config.filePath(QStringLiteral("spectaclerc")), c.file);
        EXPECT_EQ(ScreenshotFolder::spectacleFolder(config.path()), c.folder);
    }
}

// Prints the tool location as GSettings gives it under the environment the test set.
const TestSupport::ChildEntry toolLocationChild("screenshot-tool-location", [](const QStringList& arguments) {
    // The test main gave this process a configuration folder of its own.
    if (arguments.size() != 1)
        return 2;
    // Must precede both lookups below, since spectaclerc and the GSettings key file are both found
    // under this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(arguments.first()));
    std::printf("@%s@\n", qPrintable(ScreenshotFolder::screenshotToolLocation().value_or(QStringLiteral("none"))));
    std::printf("@%s@\n", qPrintable(ScreenshotFolder::systemDefault(QDir::homePath())));
    return 0;
});

// GSettings picks its schema source and backend once per process, so a change of environment only
// counts in a fresh child. Each call of locate therefore starts this test program again with the
// screenshot-tool-location entry and reads two answers from its output.
TEST(ScreenshotFolder, FollowsTheDesktopToolsOwnFolderSetting)
{
    QTemporaryDir dir;
    const QString shots = dir.filePath(QStringLiteral("Chosen Shots"));
    const QString kdeShots = dir.filePath(QStringLiteral("Spectacle"));
    ASSERT_TRUE(QDir().mkpath(shots) && QDir().mkpath(kdeShots)
                && QDir().mkpath(dir.filePath(QStringLiteral("schemas")))
                && QDir().mkpath(dir.filePath(QStringLiteral("config/glib-2.0/settings"))));
    // GNOME Screenshot's settings as the tool installs them, read through a key file.
    writeFile(dir.filePath(QStringLiteral("schemas/org.gnome.gnome-screenshot.gschema.xml")),
              "<schemalist><schema id=\"org.gnome.gnome-screenshot\" path=\"/org/gnome/gnome-screenshot/\">"
              "<key name=\"auto-save-directory\" type=\"s\"><default>''</default></key></schema></schemalist>");
    // GSettings reads only compiled schemas, so the XML file alone would have no effect. The test
    // needs glib-compile-schemas on the path and stops here without it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {dir.filePath(QStringLiteral("schemas"))}), 0);
    // The group is the schema's path without its outer slashes, and the value is GVariant text,
    // hence the inner quotes. The space in "Chosen Shots" is encoded as %20 in the URL, so the
    // lookup has to decode it to give the expected path.
    writeFile(dir.filePath(QStringLiteral("config/glib-2.0/settings/keyfile")),
              "[org/gnome/gnome-screenshot]\nauto-save-directory='" + QUrl::fromLocalFile(shots).toEncoded() + "'\n");
    writeFile(dir.filePath(QStringLiteral("config/spectaclerc")),
              "[ImageSave]\nimageSaveLocation=" + QUrl::fromLocalFile(kdeShots).toEncoded() + "\n");

    const auto locate = [&](const QString& desktop, bool withGnome) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without GNOME the variable names a folder that was not created, so no schema is found
        // through it, although the key file still holds the setting.
        environment.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"),
                           dir.filePath(withGnome ? QStringLiteral("schemas") : QStringLiteral("none")));
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    TestSupport::childArguments(QStringLiteral("screenshot-tool-location"),
                                                {dir.filePath(QStringLiteral("config"))}));
        EXPECT_TRUE(child.waitForFinished(30000));
        // The child prints "@A@", a line break and "@B@". Split at "@" this gives an empty part,
        // A, a line break, B and a line break, so the answers are parts 1 and 3. Fewer than four
        // parts means the child printed too little, and the empty list then fails the comparison.
        const QList<QByteArray> parts = child.readAllStandardOutput().split('@');
        return parts.size() >= 4 ? QStringList{QString::fromLocal8Bit(parts[1]), QString::fromLocal8Bit(parts[3])}
                                 : QStringList{};
    };
    // The first answer is the tool's own setting and the second is systemDefault, which takes that
    // setting over because the folder exists.
    EXPECT_EQ(locate(QStringLiteral("GNOME"), true), (QStringList{shots, shots}));
    // XDG_CURRENT_DESKTOP is a list separated by colons, so GNOME has to be recognised as one
    // entry of it.
    EXPECT_EQ(locate(QStringLiteral("ubuntu:GNOME"), true), (QStringList{shots, shots}));
    EXPECT_EQ(locate(QStringLiteral("KDE"), true), (QStringList{kdeShots, kdeShots}));
    // Only one tool's settings: that tool's folder on any desktop.
    EXPECT_EQ(locate(QStringLiteral("GNOME"), false), (QStringList{kdeShots, kdeShots}));
    // A set folder that is gone: the Desktop, as for any missing location.
    ASSERT_TRUE(QDir(kdeShots).removeRecursively());
    // The setting itself is still reported as it stands; only systemDefault looks at whether the
    // folder exists. This check comes last because the removed folder serves the earlier ones.
    EXPECT_EQ(locate(QStringLiteral("KDE"), true),
              (QStringList{kdeShots, QDir(QDir::homePath()).filePath(QStringLiteral("Desktop"))}));
}

// A location is used only if it is an existing folder, so a plain file counts as little as a
// missing path. Desktop is not created in this home, which shows that the fallback is returned
// without being checked for existence.
TEST(ScreenshotFolder, DefaultsToAnExistingLocationElseTheDesktop)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures/Screenshots")));
    writeFile(home.filePath(QStringLiteral("a-file")));
    const QString desktop = home.filePath(QStringLiteral("Desktop"));

    const struct {
        const char* label;
        std::optional<QString> location;
        QString expected;
    } cases[] = {
        {"folder", home.filePath(QStringLiteral("Pictures/Screenshots")),
         home.filePath(QStringLiteral("Pictures/Screenshots"))},
        {"none", std::nullopt, desktop},
        {"empty", QString(), desktop},
        {"file", home.filePath(QStringLiteral("a-file")), desktop},
        {"missing", home.filePath(QStringLiteral("nowhere")), desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ScreenshotFolder::systemDefault(c.location, home.path()), c.expected);
    }
    // A leading "~" is the user's home.
    EXPECT_EQ(ScreenshotFolder::systemDefault(QStringLiteral("~"), home.path()), QDir::cleanPath(QDir::homePath()));
}

// Three entries qualify, and the others each miss on some point such as extension, prefix, hidden
// name or file type. Letter case is ignored in the extension, so ".PNG" counts, but not in the
// prefix, so "screenshot lower.png" is left out.
TEST(ScreenshotFolder, ListsOnlyScreenshotFilesDirectlyInTheFolder)
{
    QTemporaryDir dir;
    const auto at = [&](const QString& name) { return dir.filePath(name); };
    writeFile(at(QStringLiteral("Screenshot 2025-01-03 at 10.00.00.png")));
    writeFile(at(QStringLiteral("Screen Shot 2020.PNG")));
    writeFile(at(QStringLiteral("Screenshot notes.txt")));
    writeFile(at(QStringLiteral(".Screenshot hidden.png")));
    writeFile(at(QStringLiteral("photo.jpg")));
    writeFile(at(QStringLiteral("screenshot lower.png")));
    writeFile(at(QStringLiteral("Screenshot")));
    // The Turkish prefix stored decomposed.
    writeFile(at(QStringLiteral("Ekran Go\u0308ru\u0308ntu\u0308su\u0308 1.jpeg")));
    // From here on the names fit and only the kind of entry is wrong. A plain blocking open of the
    // FIFO for reading would wait for a writer, so a listing that opened entries that way would
    // hang.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Screenshot folder.png")));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("photo.jpg")), at(QStringLiteral("Screenshot link.png"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(QStringLiteral("Screenshot fifo.png"))).constData(), 0600), 0);
    // Kept alive to the end of the test so that its socket file is still in the folder when the
    // listing runs.
    QLocalServer socket;
    ASSERT_TRUE(socket.listen(at(QStringLiteral("Screenshot socket.png"))));
    // Not UTF-8.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/Screenshot \xff.png";
    // Created through the raw system call because the byte 0xff cannot be carried through a
    // QString file name unchanged.
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // QTemporaryDir cannot name it to remove it.
    const auto unlinkLatin1 = qScopeGuard([&] { ::unlink(latin1.constData()); });

    const auto listed = ScreenshotFolder::screenshots(dir.path());
    ASSERT_TRUE(listed);
    EXPECT_EQ(names(*listed), (QStringList{QStringLiteral("Ekran Go\u0308ru\u0308ntu\u0308su\u0308 1.jpeg"),
                                           QStringLiteral("Screen Shot 2020.PNG"),
                                           QStringLiteral("Screenshot 2025-01-03 at 10.00.00.png")}));
    for (const QString& path : *listed)
        EXPECT_TRUE(path.startsWith(dir.path() + QLatin1Char('/')));

    // The capture mark makes any image a screenshot, but never a text file or a hidden one.
    const auto marked = ScreenshotFolder::screenshots(dir.path(), [](const QByteArray&) { return true; });
    // The callback accepts whatever it is asked about, so a file still missing from this list was
    // turned away by a check other than the name prefix.
    ASSERT_TRUE(marked);
    EXPECT_TRUE(names(*marked).contains(QStringLiteral("photo.jpg")));
    EXPECT_TRUE(names(*marked).contains(QStringLiteral("screenshot lower.png")));
    EXPECT_FALSE(names(*marked).contains(QStringLiteral("Screenshot notes.txt")));
    EXPECT_FALSE(names(*marked).contains(QStringLiteral(".Screenshot hidden.png")));
}

TEST(ScreenshotFolder, ListingErrorsCarryErrno)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("file")));
    EXPECT_EQ(ScreenshotFolder::screenshots(dir.filePath(QStringLiteral("missing"))).error().code, ENOENT);
    EXPECT_EQ(ScreenshotFolder::screenshots(dir.filePath(QStringLiteral("file"))).error().code, ENOTDIR);
    // Root passes over permission bits, so EACCES cannot be provoked as root. The mode is put back
    // afterwards so that the temporary folder can be cleared away.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        ::chmod(QFile::encodeName(locked).constData(), 0);
        EXPECT_EQ(ScreenshotFolder::screenshots(locked).error().code, EACCES);
        ::chmod(QFile::encodeName(locked).constData(), 0700);
    }
}

// Drives a stability wait in virtual time, running `writes` at their times.
struct StabilityRun {
    // Declared before the wait handle so that it is destroyed after it. The callback captures this
    // object by address, so a run must not be moved or copied once started.
    ManualScheduler scheduler;
    // Empty until the wait answers, then true for a stable file and false for one that was given
    // up.
    std::optional<bool> answer;
    double answeredAt = -1;
    // Held for the length of the run, because resetting the handle cancels the wait.
    HubCore::ScheduledTask wait;

    // Uses an interval of 0.15 s and a limit of 5 s, and the time bounds in the tests below are
    // derived from these two numbers.
    void start(const QString& path, std::function<bool()> settled = {})
    {
        wait = ScreenshotFolder::waitUntilStable(path, scheduler, 0.15, 5.0, std::move(settled), [this](bool stable) {
            answer = stable;
            answeredAt = scheduler.now();
        });
    }
    // Advances in steps of 10 ms so that writes and checks interleave as they would in real time.
    // The loop tests whether there is an answer, not its value, so false ends it too. Callers pass
    // 6 s to get past the 5 s limit.
    void runFor(double seconds)
    {
        for (double t = 0; t < seconds && !answer; t += 0.01)
            scheduler.advance(0.01);
    }
};

// The file grows from 2 bytes at 0.1 s to 11 bytes at 1.0 s. The writes are 0.1 s apart, closer
// than the 0.15 s interval, so the size never rests for a whole interval before the last one.
TEST(ScreenshotFolderStability, AnswersSoonAfterTheLastGrowth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    writeFile(path, "a");
    StabilityRun run;
    const double start = run.scheduler.now();
    // Keeps the handles of the scheduled writes alive while the run goes on.
    std::vector<HubCore::ScheduledTask> writes;
    for (int i = 1; i <= 10; ++i)
        writes.push_back(run.scheduler.after(0.1 * i, [&, i] { writeFile(path, QByteArray(i + 1, 'a')); }));
    run.start(path);
    EXPECT_FALSE(run.answer) << "answered during the call";
    run.runFor(6);
    ASSERT_EQ(run.answer, true);
    // The last write is due 1.0 s after the start. The answer may come one to two intervals later,
    // and the 1e-6 absorbs rounding from adding up many small steps.
    const double afterLastGrowth = run.answeredAt - (start + 1.0);
    EXPECT_GE(afterLastGrowth, 0.15 - 1e-6);
    EXPECT_LE(afterLastGrowth, 0.3 + 1e-6);
}

TEST(ScreenshotFolderStability, FailsForEmptyVanishedAndStillOpenFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    {
        SCOPED_TRACE("empty for the whole timeout");
        writeFile(path, "");
        StabilityRun run;
        const double start = run.scheduler.now();
        run.start(path);
        run.runFor(6);
        EXPECT_EQ(run.answer, false);
        // An empty file never counts as stable, so the limit decides. The tolerance of 0.16 s
        // leaves room for one interval of 0.15 s and one step of 0.01 s.
        EXPECT_NEAR(run.answeredAt - start, 5.0, 0.16);
    }
    {
        SCOPED_TRACE("deleted while waited for");
        writeFile(path, "abc");
        StabilityRun run;
        const double start = run.scheduler.now();
        auto removal = run.scheduler.after(0.05, [&] { QFile::remove(path); });
        run.start(path);
        run.runFor(6);
        EXPECT_EQ(run.answer, false);
        // A vanished file is given up soon after its removal at 0.05 s, not at the 5 s limit.
        EXPECT_LT(run.answeredAt - start, 0.2);
    }
    {
        // Equal sizes while the writer only paused are not enough; its close is.
        SCOPED_TRACE("writer keeps the file open");
        writeFile(path, "abc");
        bool closed = false;
        StabilityRun run;
        const double start = run.scheduler.now();
        auto close = run.scheduler.after(2.0, [&] { closed = true; });
        // The size stays at 3 bytes throughout, so without this callback the wait would end long
        // before 2.0 s. The answer has to follow the close within 0.2 s.
        run.start(path, [&] { return closed; });
        run.runFor(6);
        EXPECT_EQ(run.answer, true);
        EXPECT_GE(run.answeredAt - start, 2.0);
        EXPECT_LT(run.answeredAt - start, 2.2);
    }
}

TEST(ScreenshotFolderStability, ResettingTheHandleCancelsWithoutAnswer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    writeFile(path, "abc");
    StabilityRun run;
    run.start(path);
    EXPECT_TRUE(run.wait.isPending());
    // Lets work that is already due run first, so the wait is cancelled after it has begun.
    run.scheduler.runDue();
    run.wait.reset();
    run.runFor(6);
    EXPECT_FALSE(run.answer);
    // No timer may stay behind in the scheduler once the handle is reset.
    EXPECT_EQ(run.scheduler.pendingCount(), 0u);
}

// Waits on the real event loop for inotify's events, with a deadline.
bool waitForChanges(const int& changes, int atLeast)
{
    return TestSupport::waitUntil([&] { return changes >= atLeast; }, 5000);
}

TEST(FolderWatcher, ReportsEntriesComingAndGoingButNotWrites)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // Declared before the watcher, whose callback refers to it, so that it outlives the watcher.
    int changes = 0;
    auto watcher = FolderWatcher::make(dir.path(), [&] { ++changes; });
    ASSERT_TRUE(watcher);

    const struct {
        const char* label;
        std::function<void()> act;
    } steps[] = {
        {"create", [&] { writeFile(dir.filePath(QStringLiteral("a.png"))); }},
        {"rename in",
         [&] {
             writeFile(elsewhere.filePath(QStringLiteral("b.png")));
             ASSERT_TRUE(
                 QFile::rename(elsewhere.filePath(QStringLiteral("b.png")), dir.filePath(QStringLiteral("b.png"))));
         }},
        {"rename out",
         [&] {
             ASSERT_TRUE(
                 QFile::rename(dir.filePath(QStringLiteral("b.png")), elsewhere.filePath(QStringLiteral("b.png"))));
         }},
        {"delete", [&] { ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.png")))); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        const int before = changes;
        step.act();
        EXPECT_TRUE(waitForChanges(changes, before + 1));
    }

    // Writing to an open file is no change, and it leaves the file unsettled until closed.
    const QString path = dir.filePath(QStringLiteral("Screenshot.png"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // The create event is delivered only once the loop runs, so changes + 1 is still counted from
    // before it.
    EXPECT_TRUE(waitForChanges(changes, changes + 1));
    const int afterCreate = changes;
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    // The condition is never true, so this runs the loop for the full 100 ms and gives an unwanted
    // event time to arrive.
    TestSupport::waitUntil([] { return false; }, 100);
    EXPECT_EQ(changes, afterCreate);
    EXPECT_FALSE((*watcher)->isSettled(QStringLiteral("Screenshot.png")));
    ::close(fd);
    // Closing the written file is reported, which tells a listener that the file can be looked at
    // again, and isSettled turns true with it.
    EXPECT_TRUE(waitForChanges(changes, afterCreate + 1));
    EXPECT_TRUE((*watcher)->isSettled(QStringLiteral("Screenshot.png")));
    // Never seen being created: settled.
    EXPECT_TRUE((*watcher)->isSettled(QStringLiteral("other.png")));
}

TEST(FolderWatcher, CannotOpenMissingFoldersAndFilesAndEndsWithTheFolder)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("file")));
    EXPECT_EQ(FolderWatcher::make(dir.filePath(QStringLiteral("missing")), [] {}).error(),
              FolderWatchError::cannotOpen);
    EXPECT_EQ(FolderWatcher::make(dir.filePath(QStringLiteral("file")), [] {}).error(), FolderWatchError::cannotOpen);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("watched")));
    int changes = 0;
    auto watcher = FolderWatcher::make(dir.filePath(QStringLiteral("watched")), [&] { ++changes; });
    ASSERT_TRUE(watcher);
    // Losing the folder has to show in two ways: one more change is reported, and then isWatching
    // turns false.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("watched"))).removeRecursively());
    EXPECT_TRUE(waitForChanges(changes, 1));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !(*watcher)->isWatching(); }, 5000));
}

} // namespace
