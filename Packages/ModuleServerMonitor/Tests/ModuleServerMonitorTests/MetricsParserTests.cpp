#include <ModuleServerMonitor/Parsing/MetricsParser.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace ModuleServerMonitor;

namespace {

const QString loadavg = QStringLiteral("#loadavg\n0.52 0.58 0.59 1/467 12345\n");
const QString nproc = QStringLiteral("#nproc\n4\n");
const QString freeTable = QStringLiteral(
    "#free\n"
    "               total        used        free      shared  buff/cache   available\n"
    "Mem:      8233017344  2049552384  1181290496    25276416  5002174464  5854224384\n"
    "Swap:     2147479552           0  2147479552\n");
const QString dfTable = QStringLiteral("#df\n"
                                       "Filesystem     1-blocks        Used   Available Capacity Mounted on\n"
                                       "/dev/sda1   52576092160 20083904512 29792280576      41% /\n");
const QString uptime = QStringLiteral("#uptime\n350735.47 1234567.89\n");

QString output(const QString& load = loadavg, const QString& processors = nproc, const QString& memory = freeTable,
               const QString& disks = dfTable, const QString& seconds = uptime)
{
    return load + processors + memory + disks + seconds;
}

ServerFailure unsupported() { return ServerFailure::Kind::unsupportedSystem; }

} // namespace

TEST(MetricsParser, commandIsTheFixedElevenParts)
{
    EXPECT_EQ(MetricsParser::command(),
              "export LC_ALL=C; echo '#loadavg'; cat /proc/loadavg; echo '#nproc'; nproc; echo '#free'; free -b; "
              "echo '#df'; df -B1 -P -x tmpfs -x devtmpfs -x squashfs -x overlay; echo '#uptime'; cat /proc/uptime");
}

TEST(MetricsParser, readsEverySectionOfATypicalServer)
{
    const QString text = QStringLiteral("Welcome to the build box\n#stray\nignored\n")
                         + output(loadavg, nproc, freeTable,
                                  QStringLiteral("#df\n"
                                                 "Filesystem     1-blocks        Used   Available Capacity Mounted on\n"
                                                 "/dev/sda1   52576092160 20083904512 29792280576      41% /\n"
                                                 "/dev/sdb1  1000 400 600 40% /mnt/My  Disk\n"
                                                 "/dev/sdc1  0 0 0 0% /empty\n"
                                                 "/dev/sdd1  9 1 8 11% /\n"
                                                 "short 1 2 3 4\n"
                                                 "/dev/sde1 1 00000000000000000000000000007 3 70% /padded\n"));
    const auto metrics = MetricsParser::parse(text);
    ASSERT_TRUE(metrics.has_value());
    EXPECT_DOUBLE_EQ(metrics->load1, 0.52);
    EXPECT_DOUBLE_EQ(metrics->load5, 0.58);
    EXPECT_DOUBLE_EQ(metrics->load15, 0.59);
    EXPECT_EQ(metrics->cpuCount, 4);
    EXPECT_EQ(metrics->memoryTotal, 8233017344u);
    EXPECT_EQ(metrics->memoryAvailable, 5854224384u);
    EXPECT_DOUBLE_EQ(metrics->uptime, 350735.47);
    const QList<DiskUsage> expected{
        {QStringLiteral("/"), 20083904512u, 29792280576u},
        {QStringLiteral("/mnt/My Disk"), 400, 600},
        {QStringLiteral("/padded"), 7, 3},
    };
    EXPECT_EQ(metrics->disks, expected);
}

TEST(MetricsParser, splitsAtEveryLineBreakAndTrimsEachLine)
{
    const QStringList lines{
        "#loadavg", "  1.5   2.5 3.5  ", "#free", "total used free available", "Mem: 100 20 30 70", "#nproc", "\t8\t"};
    const struct {
        const char* name;
        QString separator;
    } rows[] = {
        {"line feed", "\n"},
        {"carriage return", "\r"},
        {"CRLF", "\r\n"},
        {"vertical tab", "\v"},
        {"form feed", "\f"},
        {"next line", QString(QChar(0x85))},
        {"line separator", QString(QChar(0x2028))},
        {"paragraph separator", QString(QChar(0x2029))},
        {"blank lines between", "\n \u3000\n\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto metrics = MetricsParser::parse(lines.join(row.separator));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_DOUBLE_EQ(metrics->load1, 1.5);
        EXPECT_DOUBLE_EQ(metrics->load15, 3.5);
        EXPECT_EQ(metrics->memoryAvailable, 70u);
        EXPECT_EQ(metrics->cpuCount, 8);
    }
}

TEST(MetricsParser, failsOnMissingOrMalformedLoadsAndMemory)
{
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"empty", ""},
        {"no section at all", "just a banner\n0.1 0.2 0.3\n"},
        {"no load averages", output("")},
        {"load section without a line", output("#loadavg\n")},
        {"two load fields", output("#loadavg\n0.1 0.2\n")},
        {"tabs do not separate", output("#loadavg\n0.1\t0.2\t0.3\n")},
        {"word", output("#loadavg\nhigh 0.2 0.3\n")},
        {"nan", output("#loadavg\nnan 0.2 0.3\n")},
        {"negative nan", output("#loadavg\n0.1 -nan 0.3\n")},
        {"inf", output("#loadavg\n0.1 0.2 inf\n")},
        {"infinity", output("#loadavg\ninfinity 0.2 0.3\n")},
        {"hex float", output("#loadavg\n0x1p3 0.2 0.3\n")},
        {"overflowing exponent", output("#loadavg\n1e999 0.2 0.3\n")},
        {"decimal comma", output("#loadavg\n0,1 0.2 0.3\n")},
        {"bare point", output("#loadavg\n.5 0.2 0.3\n")},
        {"trailing point", output("#loadavg\n5. 0.2 0.3\n")},
        {"exponent without digits", output("#loadavg\n5e 0.2 0.3\n")},
        {"non-ASCII digits", output(QStringLiteral("#loadavg\n\u0661.5 0.2 0.3\n"))},
        {"load section emptied by a later header", output() + "#loadavg\n"},
        {"no memory section", output(loadavg, nproc, "")},
        {"header without a Mem row", output(loadavg, nproc, "#free\n total used free available\nSwap: 1 2 3\n")},
        {"Mem row without a header", output(loadavg, nproc, "#free\nMem: 100 20 30 70\n")},
        {"no total column", output(loadavg, nproc, "#free\nsum used free available total2\nMem: 100 20 30 70 1\n")},
        {"total past 2^64", output(loadavg, nproc, "#free\ntotal available\nMem: 18446744073709551616 1\n")},
        {"signed total", output(loadavg, nproc, "#free\ntotal available\nMem: +100 1\n")},
        {"neither available nor free", output(loadavg, nproc, "#free\ntotal used\nMem: 100 20\n")},
        {"value list too short", output(loadavg, nproc, "#free\ntotal used free available\nMem: 100 20\n")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto metrics = MetricsParser::parse(row.text);
        ASSERT_FALSE(metrics.has_value());
        EXPECT_EQ(metrics.error(), unsupported());
    }
}

TEST(MetricsParser, acceptsStrictDecimalLoads)
{
    const struct {
        QString fields;
        double load1;
    } rows[] = {
        {"0.00 0 1", 0},  {"+1.25 0 1", 1.25},  {"-2 0 1", -2},
        {"1e2 0 1", 100}, {"2.5E-1 0 1", 0.25}, {"1.79e308 0 1", 1.79e308},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fields.toStdString());
        const auto metrics = MetricsParser::parse(output("#loadavg\n" + row.fields + "\n"));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_DOUBLE_EQ(metrics->load1, row.load1);
    }
}

TEST(MetricsParser, takesAvailableMemoryFromFreeWhenThereIsNoAvailableColumn)
{
    const struct {
        const char* name;
        QString section;
        std::uint64_t available;
    } rows[] = {
        {"older free", "#free\n total used free shared buffers cached\nMem: 1000 600 400 0 10 20\n", 400},
        {"unreadable available", "#free\ntotal used free available\nMem: 1000 600 400 nan\n", 400},
        {"largest count", "#free\ntotal available\nMem: 18446744073709551615 18446744073709551615\n",
         std::numeric_limits<std::uint64_t>::max()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto metrics = MetricsParser::parse(output(loadavg, nproc, row.section));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_EQ(metrics->memoryAvailable, row.available);
    }
}

TEST(MetricsParser, fallsBackForMissingOrMalformedProcessorsAndUptime)
{
    const struct {
        const char* name;
        QString processors;
        QString seconds;
        std::int64_t cpuCount;
        double uptime;
    } rows[] = {
        {"both missing", "", "", 1, 0},
        {"headers without lines", "#nproc\n", "#uptime\n", 1, 0},
        {"zero and a word", "#nproc\n0\n", "#uptime\nlong\n", 1, 0},
        {"negative and nan", "#nproc\n-3\n", "#uptime\nnan 1\n", 1, 0},
        {"plus sign and infinite", "#nproc\n+16\n", "#uptime\n1e999 1\n", 16, 0},
        {"past 64 bits and hex", "#nproc\n9223372036854775808\n", "#uptime\n0x10 1\n", 1, 0},
        {"largest and a whole number", "#nproc\n9223372036854775807\n", "#uptime\n42 7\n",
         std::numeric_limits<std::int64_t>::max(), 42},
        {"two fields on the nproc line", "#nproc\n4 4\n", "#uptime\n1.5\n", 1, 1.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto metrics = MetricsParser::parse(output(loadavg, row.processors, freeTable, dfTable, row.seconds));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_EQ(metrics->cpuCount, row.cpuCount);
        EXPECT_DOUBLE_EQ(metrics->uptime, row.uptime);
    }
}

TEST(MetricsParser, skipsDiskLinesItCannotUse)
{
    const struct {
        const char* name;
        QString line;
    } rows[] = {
        {"five fields", "/dev/sdb1 1000 400 600 /data"},
        {"used past 2^64", "/dev/sdb1 1 18446744073709551616 1 0% /data"},
        {"used plus available past 2^64", "/dev/sdb1 1 18446744073709551615 1 0% /data"},
        {"signed count", "/dev/sdb1 1000 +400 600 40% /data"},
        {"decimal count", "/dev/sdb1 1000 400.0 600 40% /data"},
        {"nothing used or available", "/dev/sdb1 0 0 0 0% /data"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto metrics = MetricsParser::parse(output(loadavg, nproc, freeTable, "#df\n" + row.line + "\n"));
        ASSERT_TRUE(metrics.has_value());
        EXPECT_TRUE(metrics->disks.isEmpty());
    }
}

TEST(MetricsParser, aRepeatedHeaderStartsItsSectionAgain)
{
    const auto metrics = MetricsParser::parse(output() + "#df\n/dev/sdb1 1000 400 600 40% /data\n#nproc\n#uptime\n");
    ASSERT_TRUE(metrics.has_value());
    EXPECT_EQ(metrics->disks, (QList<DiskUsage>{{QStringLiteral("/data"), 400, 600}}));
    EXPECT_EQ(metrics->cpuCount, 1);
    EXPECT_EQ(metrics->uptime, 0);
}
