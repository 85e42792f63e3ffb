/*
 * Checks a process-wide count of living QObjects, which must follow creation and destruction on
 * any thread and can be written to a file. The count is compared with values taken after
 * install(), because other objects may already exist in the process.
 */
#include <App/Diagnostics/ObjectCounter.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace Brimvale {
namespace {

TEST(ObjectCounterTest, CountsObjectsMadeAndDestroyedOnEveryThread)
{
    ASSERT_TRUE(ObjectCounter::install());
    ASSERT_TRUE(ObjectCounter::install()); // a second install must not count everything twice
    const std::int64_t before = ObjectCounter::liveObjects();

    auto parent = std::make_unique<QObject>();
    // Owned by `parent`, so these two and the parent make three.
    new QObject(parent.get());
    new QObject(parent.get());
    EXPECT_EQ(ObjectCounter::liveObjects(), before + 3);

    // Children go with their parent; objects of another thread count the same.
    parent.reset();
    EXPECT_EQ(ObjectCounter::liveObjects(), before);
    std::unique_ptr<QThread> worker(QThread::create([] {
        QObject a;
        QObject b;
    }));
    // Already includes the QThread object itself; the two objects inside it are gone once wait()
    // returns.
    const std::int64_t withThread = ObjectCounter::liveObjects();
    worker->start();
    worker->wait();
    EXPECT_EQ(ObjectCounter::liveObjects(), withThread);
    worker.reset();
    EXPECT_EQ(ObjectCounter::liveObjects(), before);
}

TEST(ObjectCounterTest, WritesTheCountOverTheFileAndFailsOnAMissingFolder)
{
    ASSERT_TRUE(ObjectCounter::install());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than a count, so any old bytes left behind would show up in the comparison.
        old.write("a much longer line than any count\n");
    }

    QObject extra;
    ASSERT_TRUE(ObjectCounter::writeCount(path));
    // Read before `file` is made, since a QFile is a QObject and would raise the count by one.
    const std::int64_t expected = ObjectCounter::liveObjects();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(static_cast<qlonglong>(expected)) + '\n');
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));

    EXPECT_FALSE(ObjectCounter::writeCount(dir.filePath(QStringLiteral("missing/objects"))));
}

} // namespace
} // namespace Brimvale
