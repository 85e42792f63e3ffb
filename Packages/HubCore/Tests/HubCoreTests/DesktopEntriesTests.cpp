/*
 * Builds a small tree of desktop files in a temporary folder and looks entries up by id, window
 * class and path. SetUp() writes the files and points XDG_DATA_DIRS at the two data folders;
 * entries() then reads that variable through standardDataFolders(), so it must run after SetUp().
 * The files cover localized names, hiding, escapes, broken lines and an oversized file.
 */
#include <HubCore/Platform/DesktopEntries.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace HubCore;

namespace {

// Two data folders in XDG_DATA_DIRS order; the first hides the second.
class DesktopEntriesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Besides the good keys this holds a line without "=", one with an empty key, and a second
        // group whose Name must not replace "Player".
        write(QStringLiteral("first/applications/org.example.Player.desktop"),
              "# comment\n[Desktop Entry]\nName=Player\nName[tr]=Oynatıcı\nName[tr_TR]=Çalar\nIcon=player\n"
              "StartupWMClass=PlayerWin\nbroken line\n=nokey\n[Desktop Action new]\nName=New\n");
        write(QStringLiteral("second/applications/org.example.Player.desktop"), "[Desktop Entry]\nName=Hidden one\n");
        // The file contains Edit\sor, and \s is the escape for a space, so the name reads "Edit
        // or". The subfolder becomes part of the id: kde4/editor.desktop is kde4-editor.
        write(QStringLiteral("second/applications/kde4/editor.desktop"),
              "[Desktop Entry]\nName=Edit\\sor\nNoDisplay=true\n");
        write(QStringLiteral("second/applications/gone.desktop"), "[Desktop Entry]\nName=Gone\nHidden=true\n");
        write(QStringLiteral("second/applications/nameless.desktop"), "[Desktop Entry]\nIcon=x\n");
        // The first two lines take 26 bytes and the padding 1,048,576 more, so NoDisplay starts
        // beyond the first megabyte.
        QByteArray huge = "[Desktop Entry]\nName=Huge\n" + QByteArray(1024 * 1024, 'x') + "\nNoDisplay=true\n";
        write(QStringLiteral("second/applications/huge.desktop"), huge);
        qputenv("XDG_DATA_DIRS",
                (dir.filePath(QStringLiteral("first")) + QLatin1Char(':') + dir.filePath(QStringLiteral("second")))
                    .toUtf8());
    }
    // The environment belongs to the whole process, and these folders are deleted with the
    // fixture.
    void TearDown() override { qunsetenv("XDG_DATA_DIRS"); }

    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = dir.filePath(relative);
        // Opening a file for writing does not create its folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    DesktopEntries entries(const QLocale& locale = QLocale(QLocale::English)) const
    {
        // The user's folder comes first in the list. Left in, files installed for whoever runs the
        // tests could hide the ones written here.
        QStringList folders = DesktopEntries::standardDataFolders();
        folders.removeFirst(); // the user's own data folder
        return DesktopEntries(folders, locale);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DesktopEntriesFixture, findsEntriesByIdClassAndPath)
{
    const DesktopEntries english = entries();
    const auto player = english.entry(QStringLiteral("org.example.Player.desktop"));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, QStringLiteral("Player")) << "the first folder wins; actions are not the entry";
    EXPECT_EQ(player->icon, QStringLiteral("player"));
    // Turkish in Turkey matches Name[tr_TR] exactly. Cyprus has no key of its own, so the next
    // lookup falls back to Name[tr] and not to the plain Name. The id also works without its
    // ".desktop" ending.
    EXPECT_EQ(entries(QLocale(QLocale::Turkish, QLocale::Turkey)).entry(QStringLiteral("org.example.Player"))->name,
              QStringLiteral("Çalar"));
    EXPECT_EQ(entries(QLocale(QLocale::Turkish, QLocale::Cyprus)).entry(QStringLiteral("org.example.Player"))->name,
              QStringLiteral("Oynatıcı"));

    // StartupWMClass is "PlayerWin" in the file, so the match ignores case.
    EXPECT_EQ(english.entryForWindowClass(QStringLiteral("playerwin"))->desktopID,
              QStringLiteral("org.example.Player"));
    // This file has no StartupWMClass, so its id is compared instead, again without regard to
    // case. NoDisplay does not keep an entry from being found.
    const auto editor = english.entryForWindowClass(QStringLiteral("KDE4-EDITOR"));
    ASSERT_TRUE(editor) << "a class matching the desktop id";
    EXPECT_EQ(editor->name, QStringLiteral("Edit or"));
    EXPECT_TRUE(editor->noDisplay);
    EXPECT_EQ(english.entry(QStringLiteral("kde4-editor"))->path,
              dir.filePath(QStringLiteral("second/applications/kde4/editor.desktop")));
    EXPECT_EQ(english.entryAtPath(dir.filePath(QStringLiteral("second/applications/kde4/editor.desktop")))->desktopID,
              QStringLiteral("kde4-editor"));
}

TEST_F(DesktopEntriesFixture, badFilesReadAsAbsentOrCut)
{
    const DesktopEntries english = entries();
    // In turn: marked Hidden, without a Name, not there at all, an id with path steps in it, and
    // an empty id.
    for (const char* id : {"gone", "nameless", "missing", "../first/applications/org.example.Player", ""})
        EXPECT_FALSE(english.entry(QString::fromLatin1(id))) << id;
    const auto huge = english.entry(QStringLiteral("huge"));
    ASSERT_TRUE(huge) << "a megabyte file is read only up to its bound";
    EXPECT_EQ(huge->name, QStringLiteral("Huge"));
    EXPECT_FALSE(huge->noDisplay) << "what lies past the bound is not read";
    EXPECT_FALSE(english.entryAtPath(QStringLiteral("relative.desktop")));
}
