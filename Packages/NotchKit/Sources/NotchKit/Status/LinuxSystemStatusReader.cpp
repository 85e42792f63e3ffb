#include <NotchKit/Status/LinuxSystemStatusReader.h>

#include <HubCore/Platform/DBus/DBusPropertyWatch.h>
#include <HubCore/Platform/DBus/PowerProfiles.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVariantMap>

#include <charconv>
#include <cstdint>
#include <limits>

#include <net/if.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace NotchKit {

namespace {

// No file read here is legitimately longer; the first line of /proc/stat always fits.
constexpr qint64 readLimit = 64 * 1024;

// The one way files are read here: at most readLimit bytes, none when the file cannot be read.
// Plain system calls into a buffer grown a page at a time: a sample reads about a dozen small
// files every 2 s, and a QFile with a zero-filled 64 KiB buffer each cost more than the reading.
std::optional<QByteArray> readBounded(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    constexpr qsizetype chunk = 4096;
    QByteArray bytes;
    qsizetype filled = 0;
    // Files under /proc and /sys have no size to ask for; read until the end or the limit.
    while (filled < readLimit) {
        if (bytes.size() < filled + chunk)
            bytes.resize(std::min<qsizetype>(filled + chunk, readLimit));
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(descriptor);
    bytes.truncate(filled);
    return bytes;
}

// A plain count: digits only, no sign, within 64 bits.
std::optional<std::uint64_t> parseCount(QByteArrayView text, int base = 10)
{
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// A sysfs attribute: one line, its newline trimmed.
std::optional<QByteArray> readAttribute(const QString& path)
{
    std::optional<QByteArray> bytes = readBounded(path);
    if (!bytes)
        return std::nullopt;
    if (bytes->endsWith('\n'))
        bytes->chop(1);
    return bytes;
}

std::optional<std::uint64_t> readCountAttribute(const QString& path)
{
    const std::optional<QByteArray> text = readAttribute(path);
    return text ? parseCount(*text) : std::nullopt;
}

// Only whole lines count: a last line without its newline may have been cut.
QList<QByteArray> completeLines(QByteArray bytes)
{
    const qsizetype lastNewline = bytes.lastIndexOf('\n');
    bytes.truncate(lastNewline + 1);
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    return lines;
}

QList<QByteArray> fields(const QByteArray& line) { return line.simplified().split(' '); }

// Cutting to 32 bits after a wrapping 64-bit sum gives the same ticks as an exact sum would.
std::uint32_t cut(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

std::optional<std::int64_t> toSigned(std::uint64_t value)
{
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

QStringList entriesByName(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

LinuxSystemStatusReader::LinuxSystemStatusReader()
    : LinuxSystemStatusReader(QStringLiteral("/"), QDBusConnection::systemBus())
{
}

LinuxSystemStatusReader::LinuxSystemStatusReader(QString rootFolder, std::optional<QDBusConnection> bus)
    : m_root(std::move(rootFolder))
{
    if (!bus || !bus->isConnected())
        return;
    namespace PowerProfiles = HubCore::PowerProfiles;
    m_activeProfile = std::make_unique<HubCore::DBusPropertyWatch>(
        *bus, PowerProfiles::service, PowerProfiles::path, PowerProfiles::interfaceName,
        QStringLiteral("ActiveProfile"), QMetaType::fromType<QString>());
    QObject::connect(
        m_activeProfile.get(), &HubCore::DBusPropertyWatch::valueChanged, m_activeProfile.get(),
        [this](const QVariant& profile) { m_lowPowerMode = profile.toString() == QStringLiteral("power-saver"); });
    QObject::connect(m_activeProfile.get(), &HubCore::DBusPropertyWatch::serviceLost, m_activeProfile.get(),
                     [this] { m_lowPowerMode = false; });
    m_activeProfile->start();
}

LinuxSystemStatusReader::~LinuxSystemStatusReader() = default;

QString LinuxSystemStatusReader::path(const QString& relative) const { return QDir(m_root).filePath(relative); }

std::optional<ProcessorTicks> LinuxSystemStatusReader::processorTicks()
{
    const std::optional<QByteArray> stat = readBounded(path(QStringLiteral("proc/stat")));
    if (!stat)
        return std::nullopt;
    const QList<QByteArray> lines = completeLines(*stat);
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> cpu = fields(lines.first());
    // cpu user nice system idle iowait irq softirq steal [guest guest_nice]; guest time is
    // already part of user and nice.
    if (cpu.size() < 9 || cpu.first() != "cpu")
        return std::nullopt;
    std::uint64_t count[8];
    for (int index = 0; index < 8; ++index) {
        const std::optional<std::uint64_t> value = parseCount(cpu.at(index + 1));
        if (!value)
            return std::nullopt;
        count[index] = *value;
    }
    for (qsizetype index = 9; index < cpu.size(); ++index) {
        if (!parseCount(cpu.at(index)))
            return std::nullopt;
    }
    const auto [user, nice, system, idle, iowait, irq, softirq, steal] = count;
    return ProcessorTicks{
        .user = cut(user),
        .system = cut(system + irq + softirq + steal),
        .idle = cut(idle + iowait),
        .nice = cut(nice),
    };
}

std::optional<MemorySample> LinuxSystemStatusReader::memory()
{
    const std::optional<QByteArray> meminfo = readBounded(path(QStringLiteral("proc/meminfo")));
    if (!meminfo)
        return std::nullopt;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    for (const QByteArray& line : completeLines(*meminfo)) {
        // Only two of some fifty lines matter; the rest are not taken apart.
        const bool isTotal = line.startsWith("MemTotal:");
        const bool isAvailable = line.startsWith("MemAvailable:");
        if (!isTotal && !isAvailable)
            continue;
        const QList<QByteArray> parts = fields(line);
        if (parts.size() != 3 || parts.at(2) != "kB")
            return std::nullopt;
        const std::optional<std::uint64_t> kibibytes = parseCount(parts.at(1));
        if (!kibibytes)
            return std::nullopt;
        (isTotal ? total : available) = kibibytes;
        if (total && available)
            break;
    }
    if (!total || !available || *available > *total)
        return std::nullopt;
    constexpr std::uint64_t kibibyte = 1024;
    if (*total > std::numeric_limits<std::uint64_t>::max() / kibibyte)
        return std::nullopt;
    MemorySample sample;
    sample.internalPages = *total - *available;
    sample.pageSize = kibibyte;
    sample.physicalMemory = *total * kibibyte;
    return sample;
}

std::optional<BatteryState> LinuxSystemStatusReader::battery()
{
    const QString supplies = path(QStringLiteral("sys/class/power_supply"));
    const QStringList names = entriesByName(supplies);
    const auto attribute = [&](const QString& name, const char* file) {
        return readAttribute(supplies + u'/' + name + u'/' + QLatin1String(file));
    };
    // A supply's kind never changes while it is there; reading it once per supply keeps a sample
    // to the few files whose values move.
    for (auto known = m_supplyKinds.begin(); known != m_supplyKinds.end();)
        known = names.contains(known.key()) ? std::next(known) : m_supplyKinds.erase(known);
    const auto kind = [&](const QString& name) {
        auto known = m_supplyKinds.find(name);
        if (known == m_supplyKinds.end()) {
            const std::optional<QByteArray> type = attribute(name, "type");
            SupplyKind found = SupplyKind::other;
            if (type && (*type == "Mains" || *type == "USB"))
                found = SupplyKind::external;
            else if (type == QByteArray("Battery") && attribute(name, "scope") != QByteArray("Device"))
                found = SupplyKind::systemBattery;
            known = m_supplyKinds.insert(name, found);
        }
        return *known;
    };

    bool onExternalPower = false;
    for (const QString& name : names) {
        if (kind(name) == SupplyKind::external && attribute(name, "online") == QByteArray("1"))
            onExternalPower = true;
    }

    for (const QString& name : names) {
        if (kind(name) != SupplyKind::systemBattery)
            continue;
        const auto count = [&](const char* file) {
            return readCountAttribute(supplies + u'/' + name + u'/' + QLatin1String(file));
        };
        std::optional<std::uint64_t> current = count("energy_now");
        std::optional<std::uint64_t> full = count("energy_full");
        if (!current || !full) {
            current = count("charge_now");
            full = count("charge_full");
        }
        if (!current || !full) {
            current = count("capacity");
            full = 100;
        }
        const std::optional<std::int64_t> currentCapacity = current ? toSigned(*current) : std::nullopt;
        const std::optional<std::int64_t> maxCapacity = full ? toSigned(*full) : std::nullopt;

        QVariantMap description{
            {QStringLiteral("Type"), QStringLiteral("InternalBattery")},
            {QStringLiteral("Is Charging"), attribute(name, "status") == QByteArray("Charging")},
            {QStringLiteral("Power Source State"),
             onExternalPower ? QStringLiteral("AC Power") : QStringLiteral("Battery Power")},
        };
        if (currentCapacity)
            description.insert(QStringLiteral("Current Capacity"), qlonglong(*currentCapacity));
        if (maxCapacity)
            description.insert(QStringLiteral("Max Capacity"), qlonglong(*maxCapacity));
        if (std::optional<BatteryState> state = BatteryState::fromPowerSource(description, m_lowPowerMode))
            return state;
    }
    return std::nullopt;
}

std::optional<std::int64_t> LinuxSystemStatusReader::diskFreeBytes()
{
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(m_root).constData(), &volume) != 0)
        return std::nullopt;
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(volume.f_bavail), static_cast<std::uint64_t>(volume.f_frsize),
                               &bytes))
        return std::nullopt;
    return toSigned(bytes);
}

std::optional<QHash<QString, InterfaceCounters>> LinuxSystemStatusReader::networkCounters()
{
    const QString interfaces = path(QStringLiteral("sys/class/net"));
    const QStringList names = entriesByName(interfaces);
    if (names.isEmpty())
        return std::nullopt;
    // Whether a device stands behind a name never changes while the name is there: asked once.
    for (auto known = m_physicalInterfaces.begin(); known != m_physicalInterfaces.end();)
        known = names.contains(known.key()) ? std::next(known) : m_physicalInterfaces.erase(known);
    QHash<QString, InterfaceCounters> counters;
    for (const QString& name : names) {
        const QString folder = interfaces + u'/' + name;
        auto physical = m_physicalInterfaces.find(name);
        if (physical == m_physicalInterfaces.end())
            physical = m_physicalInterfaces.insert(name, QFileInfo::exists(folder + QStringLiteral("/device")));
        // Virtual links (bridges, tunnels, VPNs, containers' veth pairs) have no device behind them.
        if (!*physical)
            continue;
        const std::optional<QByteArray> flagsText = readAttribute(folder + QStringLiteral("/flags"));
        const std::optional<std::uint64_t> flags = flagsText && flagsText->startsWith("0x")
                                                       ? parseCount(QByteArrayView(*flagsText).sliced(2), 16)
                                                       : std::nullopt;
        if (flags && (*flags & IFF_LOOPBACK))
            continue;
        const bool isUp = flags ? (*flags & IFF_UP) != 0
                                : readAttribute(folder + QStringLiteral("/operstate")) == QByteArray("up");
        if (!isUp)
            continue;
        const std::optional<std::uint64_t> received = readCountAttribute(folder
                                                                         + QStringLiteral("/statistics/rx_bytes"));
        const std::optional<std::uint64_t> sent = readCountAttribute(folder + QStringLiteral("/statistics/tx_bytes"));
        // An interface that went while it was read, or whose counters make no sense, is left out.
        if (!received || !sent)
            continue;
        counters.insert(name, InterfaceCounters{.received = cut(*received), .sent = cut(*sent)});
    }
    return counters;
}

} // namespace NotchKit
