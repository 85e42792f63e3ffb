#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <TestSupport/ExpectedMessages.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

using namespace ModuleAudioMixer;

namespace {

TapRecord recordFor(std::uint32_t sinkInput)
{
    TapRecord record;
    record.ownerPid = 4242;
    record.bootID = QStringLiteral("boot");
    record.appID = QStringLiteral("client.App %1").arg(sinkInput);
    record.streams = {{sinkInput, 77}};
    record.restoreKeys = {QStringLiteral("sink-input-by-application-name:App %1").arg(sinkInput)};
    pa_cvolume_set(&record.volume, 2, 30000);
    return record;
}

std::uint32_t firstStream(const TapRecord& record)
{
    return record.streams.empty() ? 0 : record.streams.front().sinkInput;
}

} // namespace

// Two writers at once, each with its own open file as two copies of the application have: every
// record either adds is still there at the end.
TEST(TapRecordsTests, twoWritersAtOnceLoseNoRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("state/taps.json"));
    constexpr std::uint32_t perWriter = 40;
    auto writer = [&](std::uint32_t first) {
        for (std::uint32_t k = 0; k < perWriter; ++k)
            EXPECT_TRUE(TapRecords::update(path, [&](std::vector<TapRecord>& records) {
                records.push_back(recordFor(first + k));
                return true;
            }));
    };
    std::thread one(writer, 0);
    std::thread two(writer, 1000);
    one.join();
    two.join();

    std::vector<TapRecord> records = TapRecords::load(path);
    ASSERT_EQ(records.size(), 2 * perWriter);
    for (std::uint32_t k = 0; k < perWriter; ++k)
        for (std::uint32_t first : {0u, 1000u})
            EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const TapRecord& r) {
                return firstStream(r) == first + k;
            })) << first + k;
}

// A copy that holds the lock and hangs costs the other a bounded wait, not its main thread, and
// the file is left as it was.
TEST(TapRecordsTests, aLockHeldElsewhereIsWaitedForBoundedly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("taps.json"));
    ASSERT_TRUE(TapRecords::save(path, {recordFor(1)}));
    const int held = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("Cannot lock")));
    bool ran = false;
    EXPECT_FALSE(TapRecords::update(
        path,
        [&](std::vector<TapRecord>& records) {
            ran = true;
            records.clear();
            return true;
        },
        std::chrono::milliseconds(50)));
    EXPECT_FALSE(ran);
    EXPECT_EQ(TapRecords::load(path).size(), 1u);

    ::close(held);
    EXPECT_TRUE(TapRecords::update(path, [](std::vector<TapRecord>& records) {
        records.clear();
        return true;
    }));
    EXPECT_TRUE(TapRecords::load(path).empty());
}

// A record keeps the app, its own level, its streams and its keys; one an earlier version wrote
// (one stream, no app) still reads, so a crash before an update is still undone.
TEST(TapRecordsTests, recordsReadBackWholeAndOldOnesStillRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("taps.json"));
    TapRecord record = recordFor(5);
    record.streams.push_back({9, 78});
    record.restoreKeys.append(QStringLiteral("sink-input-by-media-role:music"));
    ASSERT_TRUE(TapRecords::save(path, {record}));
    const auto read = TapRecords::load(path);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].appID, record.appID);
    EXPECT_EQ(read[0].streams, record.streams);
    EXPECT_EQ(read[0].restoreKeys, record.restoreKeys);
    EXPECT_TRUE(pa_cvolume_equal(&read[0].volume, &record.volume));
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write(R"({"taps": [{"pid": 7, "bootID": "b", "sinkInput": 12, "appPid": 99, "volume": [100, 200]}]})");
    old.close();
    const auto earlier = TapRecords::load(path);
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_TRUE(earlier[0].appID.isEmpty());
    EXPECT_EQ(earlier[0].streams, (std::vector<TapRecord::Stream>{{12, 99}}));
}

// Every step of a save can fail: a create refused, a write cut short by a full disk, a write
// that writes nothing, the sync or close that reports the disk's error late, the rename. Each
// keeps the old file as it was, leaves no half file behind, logs, and answers false.
TEST(TapRecordsTests, aSaveThatFailsAtAnyStepKeepsTheOldFile)
{
    enum class Step { create, shortWriteThenFull, emptyWrite, sync, close, rename };
    const struct {
        const char* name;
        Step step;
    } rows[] = {{"create", Step::create},
                {"short write, then full", Step::shortWriteThenFull},
                {"write of nothing", Step::emptyWrite},
                {"sync", Step::sync},
                {"close", Step::close},
                {"rename", Step::rename}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("taps.json"));
        ASSERT_TRUE(TapRecords::save(path, {recordFor(1)}));
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = before.readAll();
        before.close();

        TapRecords::FileLayer files = TapRecords::FileLayer::live();
        const TapRecords::FileLayer live = TapRecords::FileLayer::live();
        const auto failWith = [](int error) {
            errno = error;
            return -1;
        };
        int writes = 0;
        switch (row.step) {
        case Step::create: files.createExclusive = [&](const QByteArray&) { return failWith(EACCES); }; break;
        case Step::shortWriteThenFull:
            files.write = [&](int fd, const char* data, std::size_t size) -> long {
                return ++writes == 1 ? live.write(fd, data, std::min<std::size_t>(size, 10)) : failWith(ENOSPC);
            };
            break;
        case Step::emptyWrite: files.write = [](int, const char*, std::size_t) -> long { return 0; }; break;
        case Step::sync: files.sync = [&](int) { return failWith(EIO); }; break;
        case Step::close:
            files.close = [&](int fd) {
                live.close(fd);
                return failWith(EDQUOT);
            };
            break;
        case Step::rename: files.rename = [&](const QByteArray&, const QByteArray&) { return failWith(EROFS); }; break;
        }
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("Cannot save the app volumes")));
        EXPECT_FALSE(TapRecords::save(path, {recordFor(1), recordFor(2), recordFor(3)}, files));

        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), oldBytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("taps.json")});
    }
}

// The same on a real file system that refuses to grow the file (a full disk as the kernel
// reports it: the write fails with EFBIG once the file reaches the limit).
TEST(TapRecordsTests, aFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("taps.json"));
    ASSERT_TRUE(TapRecords::save(path, {recordFor(1)}));
    const auto oldSize = QFileInfo(path).size();
    std::vector<TapRecord> many;
    for (std::uint32_t k = 0; k < 200; ++k)
        many.push_back(recordFor(k));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved200 = true;
    {
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("Cannot save the app volumes: write failed")));
        saved200 = TapRecords::save(path, many);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved200);
    EXPECT_EQ(QFileInfo(path).size(), oldSize);
    ASSERT_EQ(TapRecords::load(path).size(), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("taps.json")});
}

// A copy killed but not yet reaped (a zombie) is dead: its levels are owed, not held. A record
// of another boot is dead whatever its pid.
TEST(TapRecordsTests, aZombieOrAnotherBootsOwnerIsDead)
{
    TapRecord record = recordFor(1);
    record.bootID = TapRecords::currentBootID();
    ASSERT_FALSE(record.bootID.isEmpty());
    record.ownerPid = static_cast<std::int32_t>(::getpid());
    EXPECT_TRUE(TapRecords::ownerIsAlive(record));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Not reaped: the child stays a zombie until waited for.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    record.ownerPid = child;
    EXPECT_FALSE(TapRecords::ownerIsAlive(record));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(TapRecords::ownerIsAlive(record));

    record.ownerPid = static_cast<std::int32_t>(::getpid());
    record.bootID = QStringLiteral("an-earlier-boot");
    EXPECT_FALSE(TapRecords::ownerIsAlive(record));
}
