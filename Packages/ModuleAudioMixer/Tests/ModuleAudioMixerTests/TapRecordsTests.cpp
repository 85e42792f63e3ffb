#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <TestSupport/ExpectedMessages.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

using namespace ModuleAudioMixer;

namespace {

TapRecord recordFor(std::uint32_t sinkInput)
{
    TapRecord record{4242, QStringLiteral("boot"), sinkInput, 77, {}};
    pa_cvolume_set(&record.volume, 2, 30000);
    return record;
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
            EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                    [&](const TapRecord& r) { return r.sinkInput == first + k; }))
                << first + k;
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
