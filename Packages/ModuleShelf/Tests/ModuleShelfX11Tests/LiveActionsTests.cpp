/*
 * Runs the shelf's live open and reveal actions in a real X11 session and checks what reaches the
 * desktop's opener. A recording script takes the opener's place on PATH while a test's environment
 * object lives, and that object also owns the folder where the record lands. A test therefore
 * creates the environment first, builds the actions, triggers one of them and then waits for the
 * record. The script folder is shared by the whole run, while the record folder is new for each
 * environment.
 */
#include <ModuleShelf/Actions/ShelfActions.h>

#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/PrivateBus.h>

#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ModuleShelf;

namespace {

// A stand-in `xdg-open`, first on PATH, that writes its arguments to SHELF_TEST_OPENED (whole,
// then moved into place). One folder for the whole run: the desktop layer remembers the opener
// it found.
class StubOpener {
public:
    static StubOpener& forThisRun()
    {
        static StubOpener stub;
        return stub;
    }
    QString folder() const { return m_folder.path(); }

private:
    StubOpener()
    {
        QFile file(m_folder.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument, so two arguments give two lines, which
        // opened() splits again. The variable is read when the script runs, so one script can
        // serve tests with different record paths.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$SHELF_TEST_OPENED.part\"\n"
                   "mv \"$SHELF_TEST_OPENED.part\" \"$SHELF_TEST_OPENED\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir m_folder;
};

class OpenerEnvironment {
public:
    // PATH is captured before the body changes it, so the destructor can put the old value back.
    OpenerEnvironment() : m_path(qgetenv("PATH"))
    {
        // The stub's folder goes in front, so a lookup meets it before an installed xdg-open.
        qputenv("PATH", StubOpener::forThisRun().folder().toLocal8Bit() + ':' + m_path);
        qputenv("SHELF_TEST_OPENED", recordPath().toLocal8Bit());
    }
    ~OpenerEnvironment()
    {
        qputenv("PATH", m_path);
        qunsetenv("SHELF_TEST_OPENED");
    }
    QString recordPath() const { return m_records.filePath(QStringLiteral("opened")); }

    // What the stub was started with; waits on the real process, at most 10 s.
    QStringList opened() const
    {
        // The folder is watched and not the record, because a path that does not exist yet cannot
        // be watched. The script's .part file also changes the folder, hence the check for the
        // final name before the loop ends.
        QFileSystemWatcher watcher({m_records.path()});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(recordPath()))
                loop.quit();
        });
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        // Checked after the watcher is connected: a record that is already there skips the loop,
        // and a later one wakes it. On a timeout the file cannot be opened and the result is an
        // empty list.
        if (!QFile::exists(recordPath()))
            loop.exec();
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The text ends with a newline, so without SkipEmptyParts one argument would give two
        // entries, the second one empty.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_records;
    QByteArray m_path;
};

// An executable the user dropped: opening it must hand it to the opener, never run it.
QString makeExecutable(const QTemporaryDir& dir, const QString& marker)
{
    const QString path = dir.filePath(QStringLiteral("run me.sh"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\ntouch '" + marker.toLocal8Bit() + "'\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

TEST(LiveShelfActions, RunsOnAnX11Display) { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }

TEST(LiveShelfActions, OpenHandsTheFileToTheOpenerAndNeverRunsIt)
{
    OpenerEnvironment environment;
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString program = makeExecutable(dir, marker);
    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, QDBusConnection(QString()));
    actions.open(QUrl::fromLocalFile(program));
    // The space in "run me.sh" is percent-encoded, so the one expected argument ends in
    // "run%20me.sh".
    EXPECT_EQ(environment.opened(), QStringList{QUrl::fromLocalFile(program).toString(QUrl::FullyEncoded)});
    // Meaningful only after opened() has waited, since by then the opener has had its turn.
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(LiveShelfActions, RevealWithoutAFileManagerOpensTheFolder)
{
    OpenerEnvironment environment;
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("shown.txt")));
    file.open(QIODevice::WriteOnly);
    file.close();
    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    actions.reveal({QUrl::fromLocalFile(file.fileName())});
    EXPECT_EQ(environment.opened(), QStringList{QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded)});
}
