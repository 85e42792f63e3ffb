/*
 * Makes bookmarks to real files and folders, moves things about on disk and checks what resolve()
 * then finds. A bookmark follows its target when it is renamed inside the same parent folder, but
 * not out of it, and does not accept a newcomer under the old name. Further tests take a bookmark
 * through its byte form and back, and check which paths count as listable directories. Paths are
 * raw bytes throughout, and the helpers use system calls, because a file name need not be valid
 * UTF-8.
 */
#include <HubCore/Platform/FileBookmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using HubCore::FileBookmark;

namespace {

QByteArray raw(const QTemporaryDir& dir, const QByteArray& name) { return QFile::encodeName(dir.path()) + '/' + name; }

// A failed assertion in these helpers leaves the helper alone; the test goes on and is marked as
// failed.
void makeFolder(const QByteArray& path) { ASSERT_EQ(::mkdir(path.constData(), 0700), 0); }

void makeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

void renameTo(const QByteArray& from, const QByteArray& to)
{
    ASSERT_EQ(std::rename(from.constData(), to.constData()), 0);
}

TEST(FileBookmark, resolvesTheStoredPathWhileItIsTheSameFile)
{
    QTemporaryDir dir;
    const QByteArray folder = raw(dir, "Shots");
    makeFolder(folder);
    const auto bookmark = FileBookmark::make(folder);
    ASSERT_TRUE(bookmark);
    const auto resolved = bookmark->resolve();
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, folder);
    EXPECT_FALSE(resolved->renamed);
}

TEST(FileBookmark, followsARenameWithinTheParentFolder)
{
    QTemporaryDir dir;
    const QByteArray before = raw(dir, "Shots");
    const QByteArray after = raw(dir, "Screens");
    makeFolder(before);
    // A second item in the folder, so the search has to pick the right one and not just whatever
    // is there.
    makeFile(raw(dir, "other"));
    const auto bookmark = FileBookmark::make(before);
    ASSERT_TRUE(bookmark);
    renameTo(before, after);
    const auto resolved = bookmark->resolve();
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, after);
    EXPECT_TRUE(resolved->renamed);
}

TEST(FileBookmark, doesNotTakeAnotherFileUnderTheStoredName)
{
    QTemporaryDir dir;
    const QByteArray path = raw(dir, "Shots");
    makeFolder(path);
    const auto bookmark = FileBookmark::make(path);
    ASSERT_TRUE(bookmark);
    // Moved out of its folder, and a new folder of the same name made in its place.
    makeFolder(raw(dir, "elsewhere"));
    // The folder still exists, one level further down. Since just the parent folder is searched,
    // the result is notFound, and the new "Shots" must not be taken for the old one.
    renameTo(path, raw(dir, "elsewhere/Shots"));
    makeFolder(path);
    const auto resolved = bookmark->resolve();
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error(), FileBookmark::Error::notFound);
    EXPECT_EQ(bookmark->path(), path); // what callers fall back to
}

TEST(FileBookmark, failsWhenTheParentFolderIsGone)
{
    QTemporaryDir dir;
    makeFolder(raw(dir, "a"));
    const auto bookmark = FileBookmark::make(raw(dir, "a/b"));
    EXPECT_FALSE(bookmark); // missing target
    makeFolder(raw(dir, "a/b"));
    const auto made = FileBookmark::make(raw(dir, "a/b"));
    ASSERT_TRUE(made);
    // The target itself is untouched and now lies at c/b, but the stored parent "a" is gone, so
    // there is no folder to search.
    renameTo(raw(dir, "a"), raw(dir, "c"));
    EXPECT_FALSE(made->resolve());
}

TEST(FileBookmark, keepsNamesThatAreNotUtf8ThroughItsData)
{
    QTemporaryDir dir;
    // The bytes f6 and fc cannot occur in UTF-8, so passing this name through a QString could
    // change it.
    const QByteArray name("Ekran g\xf6r\xfcnt\xfcs\xfc"); // Latin-9 bytes, no UTF-8
    const QByteArray path = raw(dir, name);
    makeFolder(path);
    const auto bookmark = FileBookmark::make(path);
    ASSERT_TRUE(bookmark);
    // The copy read back must equal the original and also work by itself: the rename below is
    // followed through it.
    const auto read = FileBookmark::fromData(bookmark->data());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, *bookmark);
    EXPECT_EQ(read->path(), path);

    const QByteArray renamed = raw(dir, QByteArray("\xff\xfe-") + name);
    renameTo(path, renamed);
    // The results are collected first and checked after the folder has been removed. An assertion
    // that failed before the removal would return early and leave the folder behind.
    const auto resolved = read->resolve();
    // QTemporaryDir cannot remove what Qt cannot name.
    const bool isListable = FileBookmark::isListableDirectory(renamed);
    ::rmdir(renamed.constData());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, renamed);
    EXPECT_TRUE(isListable);
}

TEST(FileBookmark, refusesDataOfAnotherForm)
{
    QTemporaryDir dir;
    const auto bookmark = FileBookmark::make(QFile::encodeName(dir.path()));
    ASSERT_TRUE(bookmark);
    const QByteArray good = bookmark->data();
    QByteArray otherVersion = good;
    // One byte differs and the length stays the same, so the refusal has to come from the content.
    otherVersion[4] = char(2);
    // The third and fourth cases are one byte short and one byte long: the length must fit
    // exactly.
    const QByteArray cases[] = {QByteArray(), QByteArray("not a bookmark"), good.left(good.size() - 1),
                                good + QByteArray("x"), otherVersion};
    for (const QByteArray& data : cases) {
        // Shown as hex because the data is binary.
        SCOPED_TRACE(data.toHex().toStdString());
        EXPECT_FALSE(FileBookmark::fromData(data));
    }
}

TEST(FileBookmark, countsOnlyListableDirectoriesAsReachable)
{
    QTemporaryDir dir;
    makeFile(raw(dir, "file"));
    makeFolder(raw(dir, "locked"));
    ::chmod(raw(dir, "locked").constData(), 0);
    // Root may list a folder whatever its mode, so the check on the locked one would not hold for
    // it.
    const bool root = ::geteuid() == 0;
    EXPECT_TRUE(FileBookmark::isListableDirectory(QFile::encodeName(dir.path())));
    EXPECT_FALSE(FileBookmark::isListableDirectory(raw(dir, "file")));
    EXPECT_FALSE(FileBookmark::isListableDirectory(raw(dir, "missing")));
    if (!root) {
        EXPECT_FALSE(FileBookmark::isListableDirectory(raw(dir, "locked")));
    }
    ::chmod(raw(dir, "locked").constData(), 0700);
}

} // namespace
