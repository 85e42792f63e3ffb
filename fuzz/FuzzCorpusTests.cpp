// Replays every committed input of every fuzz target: the seeds made from the tests' fixtures
// and each finding, so a fault once found stays found.

#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

// Runs once per entry of the target table, and SetUp silences the logs before each replay.
class FuzzCorpus : public testing::TestWithParam<BrimvaleFuzz::Target> {
protected:
    void SetUp() override { BrimvaleFuzz::quietLogs(); }
    // Filter rules hold for the whole process, so the silence from SetUp would otherwise outlast
    // this test.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_P(FuzzCorpus, ReplaysEveryInputCleanly)
{
    const QDir folder(QStringLiteral(BRIMVALE_FUZZ_CORPUS "/") + QLatin1StringView(GetParam().name));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // A missing folder lists as empty too, so a target added without a corpus fails here instead
    // of passing with nothing replayed.
    ASSERT_FALSE(names.isEmpty()) << "no corpus for " << GetParam().name;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // Names the input when the check below fails; a broken invariant aborts the process
        // instead.
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(GetParam().fuzzOne(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         testing::ValuesIn(BrimvaleFuzz::allTargets().begin(), BrimvaleFuzz::allTargets().end()),
                         [](const testing::TestParamInfo<BrimvaleFuzz::Target>& param) {
                             // GoogleTest needs these suffixes to be unique and valid in a test
                             // name.
                             return std::string(param.param.name);
                         });

} // namespace
