/*
 * Checks which sound file the player picks from an ordered list of data folders and what it hands
 * to the program that plays it. A shell script stands in for that program and records its
 * arguments in a file in its own folder; the tests poll for that file while turning the event
 * loop. A refused sound must leave no such file.
 */
#include <ModuleTools/Sound/ThemeSoundPlayer.h>

#include <HubCore/Process/ProcessRunner.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using ModuleTools::ThemeSoundPlayer;

namespace {

void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves just this helper: the test is marked failed, but its caller goes
    // on with the next statement.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A player that writes its arguments, one a line, beside itself.
QString stubPlayer(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("bin/player"));
    // The script writes under a temporary name and then renames, so a poll that looks for the
    // final name can't read a half-written list.
    writeFile(path,
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
              "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n",
              true);
    return path;
}

// Gives an empty string when the file has not appeared within five seconds, so a player that never
// ran shows up as a failed comparison rather than a hang.
QString waitForArguments(const QTemporaryDir& dir)
{
    QFile file(dir.filePath(QStringLiteral("bin/arguments")));
    QDeadlineTimer deadline(5000);
    while (!file.exists() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(ThemeSoundPlayer, playsTheThemesFileWithThePlayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("home"));
    const QString second = dir.filePath(QStringLiteral("system"));
    // The first folder lacks the sound; the second has it in two forms, the first form wins.
    writeFile(first + QStringLiteral("/sounds/freedesktop/stereo/bell.oga"), "bell");
    writeFile(second + QStringLiteral("/sounds/freedesktop/stereo/complete.oga"), "oga");
    writeFile(second + QStringLiteral("/sounds/freedesktop/stereo/complete.wav"), "wav");

    HubCore::ProcessRunner runner;
    ThemeSoundPlayer player(runner, {.dataFolders = {first, second}, .player = stubPlayer(dir)});
    const QString expected = QDir(second).absoluteFilePath(QStringLiteral("sounds/freedesktop/stereo/complete.oga"));
    EXPECT_EQ(player.soundFile(QStringLiteral("complete")), expected);
    ASSERT_TRUE(player.play(QStringLiteral("complete")));
    // The script ends each argument with a newline, so this also proves that the path was the sole
    // argument.
    EXPECT_EQ(waitForArguments(dir), expected + QLatin1Char('\n'));
}

TEST(ThemeSoundPlayer, playsNothingWithoutTheFileOrThePlayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("share"));
    writeFile(folder + QStringLiteral("/sounds/freedesktop/stereo/complete.oga"), "oga");
    HubCore::ProcessRunner runner;

    struct Case {
        const char* name;
        QStringList folders;
        QString player;
        QString sound;
    };
    // Each row spoils one thing and leaves the rest working. The last name would resolve through
    // "stereo/../stereo" to the existing complete.oga, so its refusal has to come from the name
    // itself.
    const Case cases[] = {
        {"no theme file", {dir.filePath(QStringLiteral("elsewhere"))}, stubPlayer(dir), QStringLiteral("complete")},
        {"no player", {folder}, QString(), QStringLiteral("complete")},
        {"player gone", {folder}, dir.filePath(QStringLiteral("bin/none")), QStringLiteral("complete")},
        {"a name that is a path", {folder}, stubPlayer(dir), QStringLiteral("../stereo/complete")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThemeSoundPlayer player(runner, {.dataFolders = c.folders, .player = c.player});
        EXPECT_FALSE(player.play(c.sound));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bin/arguments"))));
}
