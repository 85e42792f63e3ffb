/*
 * Checks what the reader makes of Linux status files and of the power profile announced on D-Bus.
 * The fixture tests write a small tree of proc and sys files into a temporary folder, point a
 * reader at it and compare the answer with the value in the table row; input the reader cannot use
 * must give no value rather than a zero. One test reads the real machine, where just the plausible
 * range can be checked. The last two run a private bus, and the reader there learns of changes
 * while Qt events are being processed.
 */
#include <NotchKit/Status/LinuxSystemStatusReader.h>

#include <TestSupport/PrivateBus.h>

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

using NotchKit::BatteryState;
using NotchKit::InterfaceCounters;
using NotchKit::LinuxSystemStatusReader;
using NotchKit::MemorySample;
using NotchKit::ProcessorTicks;

namespace {

using Files = std::vector<std::pair<QByteArray, QByteArray>>;

// A root folder holding the given files; a name ending in "/" is a folder.
class FixtureRoot {
public:
    explicit FixtureRoot(const Files& files = {})
    {
        for (const auto& [name, content] : files)
            add(QString::fromUtf8(name), content);
    }

    // Returns void because gtest's ASSERT macros leave the function with a plain return. A failure
    // therefore ends this call alone: it is reported, and the constructor goes on with its next
    // file.
    void add(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        if (name.endsWith(u'/')) {
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        }
        // Opening a file for writing does not create its folders, so "proc/stat" needs "proc" made
        // first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // Closed, and so flushed to disk, when it goes out of scope at the end of this call,
        // before a reader looks at it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    QString path() const { return m_dir.path(); }
    // Passes no bus, so answers come from the files alone. The reader is given just the path, so
    // the root has to outlive its use.
    LinuxSystemStatusReader reader() const { return LinuxSystemStatusReader(m_dir.path(), std::nullopt); }

private:
    // Deletes the folder and its content when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// One 64 KiB line, longer than any file is read.
QByteArray pastTheReadLimit() { return QByteArray(64 * 1024, '7'); }

} // namespace

namespace NotchKit {
// gtest finds this by argument-dependent lookup, so it has to stand in the namespace of the type
// it prints.
void PrintTo(const ProcessorTicks& ticks, std::ostream* out)
{
    *out << "user " << ticks.user << " system " << ticks.system << " idle " << ticks.idle << " nice " << ticks.nice;
}
// Needs to be declared in the type's own namespace for gtest to use it when a battery comparison
// fails.
void PrintTo(const BatteryState& state, std::ostream* out);
} // namespace NotchKit

TEST(LinuxSystemStatusReader, readsProcessorTicksFromTheCpuLine)
{
    // 2^32, the first value that no longer fits the 32 bits a tick count is cut to.
    constexpr std::uint64_t wrap = std::uint64_t(1) << 32;
    struct Row {
        const char* name;
        QByteArray stat;
        std::optional<ProcessorTicks> expected;
    };
    // Lines after the total that must not be added to it or upset the reading.
    const QByteArray rest = "cpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345 0 1\nctxt 99\n";
    // Expected values are user, system, idle, nice. System adds irq, softirq and steal: 40 + 3 + 2
    // + 1 = 46; idle adds iowait: 900 + 60 = 960. Guest time is left out of the sums, yet garbage
    // there still rejects the line. In the 32-bit row system is 2^32 - 1 + 1, which is cut to 0.
    // In the 64-bit row system is 2^64 - 1 + 2, cut to 1, and idle is 1 + 2^64 - 1, cut to 0. A
    // line without its newline counts as cut short.
    const Row rows[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice
        {"a current kernel", "cpu  100 5 40 900 60 3 2 1 7 0\n" + rest, ProcessorTicks{100, 46, 960, 5}},
        {"without the guest fields", "cpu 100 5 40 900 60 3 2 1\n", ProcessorTicks{100, 46, 960, 5}},
        {"counts past 32 bits are cut",
         QByteArray("cpu ") + QByteArray::number(wrap + 7) + " 5 " + QByteArray::number(wrap - 1) + " 900 0 1 0 0\n",
         ProcessorTicks{7, 0, 900, 5}},
        {"sums that pass 64 bits still cut right", "cpu 1 1 18446744073709551615 1 18446744073709551615 2 0 0\n",
         ProcessorTicks{1, 1, 0, 1}},
        {"a count beyond 64 bits", "cpu 18446744073709551616 5 40 900 60 3 2 1\n", std::nullopt},
        {"a negative count", "cpu 100 -5 40 900 60 3 2 1\n", std::nullopt},
        {"a count that is not a number", "cpu 100 5 forty 900 60 3 2 1\n", std::nullopt},
        {"a garbage guest field", "cpu 100 5 40 900 60 3 2 1 x 0\n", std::nullopt},
        {"cut before steal", "cpu 100 5 40 900 60 3 2\n", std::nullopt},
        {"cut inside the line", "cpu 100 5 40 900 60 3 2 1", std::nullopt},
        {"a per-processor line first", "cpu0 100 5 40 900 60 3 2 1\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"a cpu line longer than is read", "cpu " + pastTheReadLimit() + " 5 40 900 60 3 2 1\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh folder for each row, so nothing is left over from the row before.
        const FixtureRoot root(Files{{"proc/stat", row.stat}});
        EXPECT_EQ(root.reader().processorTicks(), row.expected);
    }
}

TEST(LinuxSystemStatusReader, readsMemoryInUseAsTotalLessAvailable)
{
    const QByteArray head = "MemTotal:       16000000 kB\nMemFree:         1000000 kB\n";
    struct Row {
        const char* name;
        QByteArray meminfo;
        // No value here means the whole sample is expected to be missing.
        std::optional<std::uint64_t> internalPages;
    };
    // A page is 1024 bytes here, so the page count equals the kB figure: 16000000 - 4000000 =
    // 12000000. The order of the lines does not matter, as the second row shows. 18014398509481984
    // kB is 2^54, and times 1024 that is 2^64 bytes, one more than 64 bits can hold. In the
    // read-limit row the 64 KiB line pushes MemAvailable out of reach.
    const Row rows[] = {
        {"a current kernel", head + "MemAvailable:    4000000 kB\nBuffers:          200000 kB\n", 12000000},
        {"everything available", "MemAvailable: 16000000 kB\n" + head, 0},
        {"no MemAvailable", head + "Buffers: 200000 kB\n", std::nullopt},
        {"more available than installed", head + "MemAvailable: 16000001 kB\n", std::nullopt},
        {"not a number", head + "MemAvailable: lots kB\n", std::nullopt},
        {"negative", head + "MemAvailable: -4000000 kB\n", std::nullopt},
        {"another unit", head + "MemAvailable: 4000000 MB\n", std::nullopt},
        {"cut in its last line", head + "MemAvailable: 4000", std::nullopt},
        {"total too large to count in bytes", "MemTotal: 18014398509481984 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"available past the read limit", head + pastTheReadLimit() + "\nMemAvailable: 4000000 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FixtureRoot root(Files{{"proc/meminfo", row.meminfo}});
        const std::optional<MemorySample> sample = root.reader().memory();
        // ASSERT rather than EXPECT, because the lines below dereference both optionals.
        ASSERT_EQ(sample.has_value(), row.internalPages.has_value());
        if (!sample)
            continue;
        EXPECT_EQ(sample->internalPages, *row.internalPages);
        EXPECT_EQ(sample->pageSize, 1024u);
        // The rows that yield a sample share one MemTotal, so the expected size can be a constant.
        EXPECT_EQ(sample->physicalMemory, std::uint64_t(16000000) * 1024);
        // The memory in use is reported entirely as internal pages; a share in another field would
        // be counted twice by whoever adds them up.
        EXPECT_EQ(sample->purgeablePages + sample->wiredPages + sample->compressedPages, 0u);
    }
}

TEST(LinuxSystemStatusReader, answersNoneForProcFilesThatCannotBeRead)
{
    // The folder exists but is empty, so both files are missing.
    const FixtureRoot missing(Files{{"proc/", {}}});
    EXPECT_FALSE(missing.reader().processorTicks());
    EXPECT_FALSE(missing.reader().memory());

    SCOPED_TRACE("folders where the files should be");
    // The paths exist here, so a check for existence alone would not catch this case.
    const FixtureRoot folders(Files{{"proc/stat/", {}}, {"proc/meminfo/", {}}});
    EXPECT_FALSE(folders.reader().processorTicks());
    EXPECT_FALSE(folders.reader().memory());
}

namespace {

// Builds one power supply, a file per attribute. The pair "online", "1" of "AC" becomes
// sys/class/power_supply/AC/online holding "1" and a newline, as sysfs writes it; an empty value
// becomes a lone newline.
Files supply(const char* name, const Files& attributes)
{
    Files files;
    for (const auto& [attribute, value] : attributes)
        files.emplace_back((QByteArray("sys/class/power_supply/") + name + '/' + attribute), value + '\n');
    return files;
}

// Joins devices into one tree. The left side is taken by value, so shared constants such as
// acOnline are copied and stay unchanged.
Files operator+(Files first, const Files& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const Files acOnline = supply("AC", {{"type", "Mains"}, {"online", "1"}});
const Files acOffline = supply("AC", {{"type", "Mains"}, {"online", "0"}});

} // namespace

TEST(LinuxSystemStatusReader, readsTheFirstSystemBattery)
{
    struct Row {
        const char* name;
        Files files;
        std::optional<BatteryState> expected;
    };
    // Expected values are level, charging, on external power, low power mode. Energy comes before
    // charge, and charge before the percentage: 30000000 / 40000000 gives 0.75 although capacity
    // says 12. Unreadable energy moves on to charge, 1 / 4 = 0.25, but a readable full capacity of
    // 0 rejects the battery without trying the percentage. A rejected battery gives way to the
    // next by name. In the name order row BAT1 is written first, so creation order cannot explain
    // the answer. A supply of type UPS and a battery of scope Device are passed over.
    const Row rows[] = {
        {"a laptop charging on AC",
         acOnline
             + supply("BAT0", {{"type", "Battery"},
                               {"scope", "System"},
                               {"status", "Charging"},
                               {"energy_now", "30000000"},
                               {"energy_full", "40000000"},
                               {"capacity", "12"}}),
         BatteryState(0.75, true, true, false)},
        {"a laptop on battery, charge counters only",
         acOffline
             + supply("BAT0", {{"type", "Battery"},
                               {"status", "Discharging"},
                               {"charge_now", "1000000"},
                               {"charge_full", "5000000"}}),
         BatteryState(0.2, false, false, false)},
        {"full on AC, percentage only, powered over USB-C",
         supply("ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}})
             + supply("BAT1", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}),
         BatteryState(1, false, true, false)},
        {"garbage energy falls back to charge",
         supply("BAT0", {{"type", "Battery"},
                         {"energy_now", "lots"},
                         {"energy_full", "40000000"},
                         {"charge_now", "1"},
                         {"charge_full", "4"}}),
         BatteryState(0.25, false, false, false)},
        {"more than full reads as full",
         supply("BAT0", {{"type", "Battery"}, {"energy_now", "41000000"}, {"energy_full", "40000000"}}),
         BatteryState(1, false, false, false)},
        {"a worn-out battery with a full capacity of 0 is none",
         supply("BAT0", {{"type", "Battery"}, {"energy_now", "0"}, {"energy_full", "0"}, {"capacity", "50"}}),
         std::nullopt},
        {"a battery that cannot be read gives way to the next",
         supply("BAT0", {{"type", "Battery"}, {"capacity", "-3"}})
             + supply("BAT1", {{"type", "Battery"}, {"capacity", "60"}}),
         BatteryState(0.6, false, false, false)},
        {"name order decides",
         supply("BAT1", {{"type", "Battery"}, {"capacity", "60"}})
             + supply("BAT0", {{"type", "Battery"}, {"capacity", "40"}}),
         BatteryState(0.4, false, false, false)},
        {"a desktop without a battery", acOnline, std::nullopt},
        {"a UPS and a mouse battery",
         acOnline + supply("ups", {{"type", "UPS"}, {"capacity", "100"}})
             + supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "80"}}),
         std::nullopt},
        {"a count beyond 64 bits", supply("BAT0", {{"type", "Battery"}, {"capacity", "18446744073709551616"}}),
         std::nullopt},
        {"a count that fits 64 bits but not a signed capacity",
         supply("BAT0", {{"type", "Battery"}, {"energy_now", "18446744073709551615"}, {"energy_full", "1"}}),
         std::nullopt},
        {"an empty capacity", supply("BAT0", {{"type", "Battery"}, {"capacity", ""}}), std::nullopt},
        {"no power supplies at all", Files{{"sys/class/", {}}}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FixtureRoot root(row.files);
        // Compares the optionals whole, so a battery found where none is expected fails as well.
        EXPECT_EQ(root.reader().battery(), row.expected);
    }
}

TEST(LinuxSystemStatusReader, readsFreeDiskSpaceOfTheRootFolder)
{
    const FixtureRoot root;
    const std::optional<std::int64_t> free = root.reader().diskFreeBytes();
    // Has to hold before the value is dereferenced in the comparison below.
    ASSERT_TRUE(free.has_value());
    // Others write to the same volume meanwhile.
    EXPECT_NEAR(double(*free), double(QStorageInfo(root.path()).bytesAvailable()), 256.0 * 1024 * 1024);

    // A folder that does not exist gives no value, which a caller can tell apart from a full disk.
    EXPECT_FALSE(LinuxSystemStatusReader(root.path() + QStringLiteral("/gone"), std::nullopt).diskFreeBytes());
}

namespace {

// Builds one network interface. The counters are text, so a row can hold a negative, empty or
// oversized number.
Files interface(const char* name, const QByteArray& operstate, const QByteArray& flags, bool hasDevice,
                const QByteArray& received, const QByteArray& sent)
{
    const QByteArray folder = QByteArray("sys/class/net/") + name + '/';
    Files files{
        {(folder + "operstate"), operstate + '\n'},
        {(folder + "flags"), flags + '\n'},
        {(folder + "statistics/rx_bytes"), received + '\n'},
        {(folder + "statistics/tx_bytes"), sent + '\n'},
    };
    // The "device" entry is what marks an interface as physical; without it the reader leaves the
    // interface out, whatever its state.
    if (hasDevice)
        files.emplace_back((folder + "device/"), QByteArray());
    return files;
}

} // namespace

TEST(LinuxSystemStatusReader, countsThePhysicalInterfacesThatAreUpWhateverTheirNames)
{
    // Either sign of being up is enough: wlan0 is dormant but has the lowest flag bit set, and
    // wlp2s0 has unreadable flags but the state "up". enp3s0 has neither, as 0x1002 lacks that
    // bit. lo, docker0 and wg0 have no device. usb0, eth1 and eth2 are physical and up, but a
    // counter is negative, empty or absent, which drops that interface and keeps the others.
    const FixtureRoot root(
        interface("lo", "unknown", "0x9", false, "500", "500") + interface("eth0", "up", "0x1003", true, "1000", "2000")
        + interface("wlan0", "dormant", "0x1003", true, "3000", "4000")
        + interface("wlp2s0", "up", "garbage", true, "18446744073709551615", "4294967306")
        + interface("enp3s0", "down", "0x1002", true, "7", "7") + interface("docker0", "up", "0x1003", false, "9", "9")
        + interface("wg0", "unknown", "0x91", false, "9", "9") + interface("usb0", "up", "0x1003", true, "-1", "9")
        + interface("eth1", "up", "0x1003", true, "", "9")
        + Files{{"sys/class/net/eth2/device/", {}}, {"sys/class/net/eth2/operstate", "up\n"}});
    // Each pair is received, sent, cut to 32 bits: 2^64 - 1 becomes 4294967295, and 4294967306,
    // which is 2^32 + 10, becomes 10.
    const QHash<QString, InterfaceCounters> expected{
        {QStringLiteral("eth0"), {1000, 2000}},
        {QStringLiteral("wlan0"), {3000, 4000}},
        {QStringLiteral("wlp2s0"), {4294967295u, 10}},
    };
    EXPECT_EQ(root.reader().networkCounters(), expected);

    SCOPED_TRACE("no interfaces to list");
    // An empty folder and a missing one both give no value rather than an empty table. The
    // temporary fixture lives until the end of the statement, so its files are still there during
    // the read.
    EXPECT_FALSE(FixtureRoot(Files{{"sys/class/net/", {}}}).reader().networkCounters());
    EXPECT_FALSE(FixtureRoot().reader().networkCounters());
}

TEST(LinuxSystemStatusReader, readsThisMachine)
{
    // Without arguments the reader looks at the running system instead of a fixture.
    LinuxSystemStatusReader reader;
    EXPECT_TRUE(reader.processorTicks().has_value());
    const std::optional<MemorySample> memory = reader.memory();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->physicalMemory, 0u);
    // Pages times page size gives bytes, the unit of physicalMemory.
    EXPECT_LE(memory->internalPages * memory->pageSize, memory->physicalMemory);
    const std::optional<std::int64_t> disk = reader.diskFreeBytes();
    ASSERT_TRUE(disk.has_value());
    EXPECT_GE(*disk, 0);
    // Battery and interfaces depend on the machine; reading them must simply not fail loudly.
    if (const std::optional<BatteryState> battery = reader.battery()) {
        EXPECT_GE(battery->level, 0);
        EXPECT_LE(battery->level, 1);
    }
    // The result is dropped on purpose, as a machine may have no physical interface that is up.
    reader.networkCounters();
}

namespace {

// Serves both as the bus name and as the interface that holds the property.
const QString powerProfiles = QStringLiteral("net.hadess.PowerProfiles");
const QString powerProfilesPath = QStringLiteral("/net/hadess/PowerProfiles");
// An upper limit for each wait; qWaitFor returns as soon as its condition holds.
constexpr int busMilliseconds = 5000;

// No mains supply and a percentage of 50, so the expected state is 0.5, not charging, not on
// external power.
const Files laptopOnBattery = supply("BAT0", {{"type", "Battery"}, {"capacity", "50"}});

} // namespace

TEST(LinuxSystemStatusReaderOnDBus, followsThePowerSaverProfileAsLowPowerMode)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // The daemon is on the bus with its profile set before the reader is made, so the first wait
    // covers the reading of a profile already in force.
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("power_profiles_daemon"), powerProfiles,
                                  QStringLiteral(R"({"ActiveProfile": "power-saver"})")));
    const FixtureRoot root(laptopOnBattery);
    LinuxSystemStatusReader reader(root.path(), bus.connection());
    // Reads the battery anew on each poll. qWaitFor processes events between polls, which is how
    // news from the bus gets to the reader.
    const auto lowPowerMode = [&] { return reader.battery().value_or(BatteryState()).isLowPowerMode; };
    EXPECT_TRUE(QTest::qWaitFor(lowPowerMode, busMilliseconds));
    EXPECT_EQ(reader.battery(), BatteryState(0.5, false, false, true));

    const auto setProfile = [&](const char* profile) {
        const QDBusMessage reply = bus.mock(
            powerProfiles, powerProfilesPath, QStringLiteral("UpdateProperties"),
            {powerProfiles, QVariantMap{{QStringLiteral("ActiveProfile"), QString::fromLatin1(profile)}}});
        // An error reply gives false, so the test stops at the failed call instead of waiting for
        // a change that was not made.
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    // The reader is not rebuilt, so from here on it has to notice changes made after its
    // construction.
    ASSERT_TRUE(setProfile("balanced"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lowPowerMode(); }, busMilliseconds));
    // Back to power saver before the daemon goes; otherwise the mode would already be off and the
    // last wait would prove nothing.
    ASSERT_TRUE(setProfile("power-saver"));
    EXPECT_TRUE(QTest::qWaitFor(lowPowerMode, busMilliseconds));

    SCOPED_TRACE("the daemon leaves the bus");
    ASSERT_TRUE(bus.stopMock(powerProfiles));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lowPowerMode(); }, busMilliseconds));
}

TEST(LinuxSystemStatusReaderOnDBus, withoutThePowerProfilesDaemonLowPowerModeIsOff)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const FixtureRoot root(laptopOnBattery);
    LinuxSystemStatusReader reader(root.path(), bus.connection());
    // The read of the profile fails at the bus; a round trip after it lets its error come in.
    ASSERT_EQ(bus.call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"))
                  .type(),
              QDBusMessage::ReplyMessage);
    // Lets the handlers of what has arrived run, so the check below sees the reader after the
    // error and not before it.
    QCoreApplication::processEvents();
    // The missing daemon affects the low power flag alone; level and power source still come from
    // the files.
    EXPECT_EQ(reader.battery(), BatteryState(0.5, false, false, false));
}
