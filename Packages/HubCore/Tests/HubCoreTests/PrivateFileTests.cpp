/*
 * Checks private file handling on a real file system: the modes of what is written, which kinds of
 * file are refused, and what a write through a symbolic link does. Each test works in its own
 * temporary folder. Modes and the folder listing are taken with plain system and Qt calls, so the
 * code under test is not its own witness there.
 */
#include <HubCore/Platform/PrivateFile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using HubCore::PrivateFile::Error;

namespace {

// lstat reports a symbolic link itself, not its target. The mask drops the file type, so 0100600
// becomes 0600; a failed call gives 0, which no expectation here accepts.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The process's umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

} // namespace

TEST(PrivateFile, filesAre0600AndNewFolders0700WhateverTheUmaskAndTheParent)
{
    QTemporaryDir dir;
    // The parent gets 0705, so a new folder that copied its parent's mode would differ from 0700.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("data/brimvale/index.json"));
    {
        // With a mask of 0 the kernel strips no bits, so a mode requested too wide would show up
        // below.
        const Umask open(0);
        ASSERT_TRUE(HubCore::PrivateFile::replace(path, "{}").has_value());
        const auto lock = HubCore::PrivateFile::Lock::acquire(path + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.has_value());
    }
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(path + QStringLiteral(".lock")), 0600u);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data/brimvale"))), 0700u);
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data"))), 0700u);
    // Hidden entries are listed too, so a leftover with a leading dot would fail this. The lock
    // file stays after its lock has gone out of scope.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data/brimvale")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("index.json"), QStringLiteral("index.json.lock")}))
        << "no temporary file is left";
}

TEST(PrivateFile, readsOnlyRegularFilesAndNeverWaitsOnAFifo)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Nothing opens the other end, so a plain blocking open for reading would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString path;
        Error::Kind kind;
        const char* says;
    };
    const Row rows[] = {
        {fifo, Error::Kind::notRegularFile, "a FIFO"},
        {QStringLiteral("/dev/null"), Error::Kind::notRegularFile, "a device"},
        {dir.path(), Error::Kind::notRegularFile, "a folder"},
        {dir.filePath(QStringLiteral("absent")), Error::Kind::absent, "no such file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        const auto read = HubCore::PrivateFile::read(row.path);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, row.kind);
        EXPECT_TRUE(read.error().describe().contains(QLatin1String(row.says))) << read.error().describe().toStdString();
    }
    const auto lock = HubCore::PrivateFile::Lock::acquire(fifo);
    ASSERT_FALSE(lock.has_value()) << "a FIFO is no lock file";
    EXPECT_EQ(lock.error().kind, Error::Kind::notRegularFile);

    const QString regular = dir.filePath(QStringLiteral("regular"));
    ASSERT_TRUE(HubCore::PrivateFile::replace(regular, "twelve bytes").has_value());
    const auto read = HubCore::PrivateFile::read(regular);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->bytes, "twelve bytes");
    EXPECT_EQ(read->identity, HubCore::PrivateFile::identity(regular));
    // The 12 bytes exceed the limit of 4, and the read fails instead of returning the first 4.
    EXPECT_EQ(HubCore::PrivateFile::read(regular, 4).error().kind, Error::Kind::tooLarge);
}

TEST(PrivateFile, aReplaceThroughASymbolicLinkWritesItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("dotfiles/defaults.json"));
    ASSERT_TRUE(HubCore::PrivateFile::replace(target, "old").has_value());
    const QString link = dir.filePath(QStringLiteral("defaults.json"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(HubCore::PrivateFile::replace(link, "new").has_value());
    // Renaming a new file over the link would leave a regular file here and "old" in the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(HubCore::PrivateFile::read(target)->bytes, "new");
}
