/*
 * Supplies the shell command that prints a server's figures and turns the resulting text into
 * metrics. The text is first cut into one list of lines per section; each section is then read by
 * its own rules on top of shared strict number readers. Load and memory decide whether parsing
 * succeeds, while the other sections fall back to defaults. The lines are views into the caller's
 * text, which must stay alive until parsing returns. Header names appear both in the command and
 * in the name lookup, and the two must stay in step.
 */
#include <ModuleServerMonitor/Parsing/MetricsParser.h>

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ModuleServerMonitor::MetricsParser {

namespace {

using Lines = std::vector<QStringView>;

// The sections read; lines under any other header are dropped.
enum class SectionName { loadavg, nproc, free, df, uptime };
// Must equal the number of enumerators, since their values index the section array; a new section
// without a higher count would index past its end.
constexpr std::size_t sectionCount = 5;

// The match is exact and case-sensitive, so "# df" with a space after the hash is not recognised.
std::optional<SectionName> sectionNamed(QStringView name)
{
    if (name == u"loadavg")
        return SectionName::loadavg;
    if (name == u"nproc")
        return SectionName::nproc;
    if (name == u"free")
        return SectionName::free;
    if (name == u"df")
        return SectionName::df;
    if (name == u"uptime")
        return SectionName::uptime;
    return std::nullopt;
}

struct Sections {
    std::array<std::optional<Lines>, sectionCount> byName;
    // Set by a header of whatever name, even one that is not read.
    bool any = false;

    // Null when the header never appeared. Otherwise the pointer leads into this object and must
    // not outlive it.
    const Lines* operator[](SectionName name) const
    {
        const auto& section = byName[std::size_t(name)];
        return section ? &*section : nullptr;
    }
};

// A carriage return and line feed count as two breaks; the empty line between them is dropped by
// the splitter.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

Sections split(QStringView output)
{
    Sections sections;
    Lines* current = nullptr;
    qsizetype start = 0;
    const qsizetype size = output.size();
    // Runs one step past the last character, so a final line without a line break is still taken.
    for (qsizetype position = 0; position <= size; ++position) {
        if (position < size && !isLineBreak(output[position]))
            continue;
        const QStringView line = output.sliced(start, position - start).trimmed();
        start = position + 1;
        if (line.isEmpty())
            continue;
        if (line.front() == u'#') {
            sections.any = true;
            const auto name = sectionNamed(line.sliced(1));
            // Closing the current section keeps the lines under an unknown header from being added
            // to the section before it.
            if (!name) {
                current = nullptr;
                continue;
            }
            auto& section = sections.byName[std::size_t(*name)];
            // A repeated header starts its section again, discarding the lines gathered earlier.
            section.emplace();
            current = &*section;
        } else if (current) {
            // Lines before the first header never get here, because no section is open yet.
            current->push_back(line);
        }
    }
    return sections;
}

// Runs of spaces separate fields; tabs do not.
std::vector<QStringView> fields(QStringView line)
{
    std::vector<QStringView> result;
    qsizetype start = 0;
    for (qsizetype position = 0; position <= line.size(); ++position) {
        if (position < line.size() && line[position] != u' ')
            continue;
        // Skips the empty pieces between neighbouring spaces, so padded columns such as "a   b"
        // give two fields.
        if (position > start)
            result.push_back(line.sliced(start, position - start));
        start = position + 1;
    }
    return result;
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Length of the run of ASCII digits at `position`.
qsizetype digitRun(QStringView text, qsizetype position)
{
    qsizetype end = position;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - position;
}

// Optional sign, digits, optional fraction (a point and digits) and exponent; finite. Neither
// "nan", "inf", hex floats nor out-of-range values such as "1e999" pass.
std::optional<double> decimal(QStringView text)
{
    // The position walks through the grammar part by part and must end exactly at the text's end.
    // For "0.52" it goes from 0 to 1 and then to 4, the full length; "1.5x" stops at 3 of 4 and
    // fails. A digit is needed on both sides of a point, so ".5" and "5." fail too.
    qsizetype position = 0;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        ++position;
    const qsizetype integral = digitRun(text, position);
    if (integral == 0)
        return std::nullopt;
    position += integral;
    if (position < text.size() && text[position] == u'.') {
        const qsizetype fraction = digitRun(text, position + 1);
        if (fraction == 0)
            return std::nullopt;
        position += 1 + fraction;
    }
    if (position < text.size() && (text[position] == u'e' || text[position] == u'E')) {
        ++position;
        if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
            ++position;
        const qsizetype exponent = digitRun(text, position);
        if (exponent == 0)
            return std::nullopt;
        position += exponent;
    }
    if (position != text.size())
        return std::nullopt;
    // from_chars takes no leading plus.
    const QByteArray ascii = (text.front() == u'+' ? text.sliced(1) : text).toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Digits only, within 64 bits.
std::optional<std::uint64_t> unsignedInteger(QStringView text)
{
    if (text.isEmpty() || digitRun(text, 0) != text.size())
        return std::nullopt;
    // Leading zeros are removed so that the length test counts significant digits only. The last
    // character always stays, so "000" becomes "0".
    qsizetype first = 0;
    while (first + 1 < text.size() && text[first] == u'0')
        ++first;
    const QStringView significant = text.sliced(first);
    // The bound is 20 digits, the length of the largest 64-bit value, 18446744073709551615. A
    // 20-digit number above that passes here and is refused by from_chars as out of range.
    if (significant.size() > std::numeric_limits<std::uint64_t>::digits10 + 1)
        return std::nullopt;
    const QByteArray ascii = significant.toLatin1();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc{} || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

// An optional "+" or "-" and digits, within 64 bits.
std::optional<std::int64_t> signedInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // A second sign is not a digit, so "+-5" fails here, as does a sign on its own.
    const auto magnitude = unsignedInteger(text);
    if (!magnitude)
        return std::nullopt;
    constexpr auto largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (!negative)
        return *magnitude <= largest ? std::optional(std::int64_t(*magnitude)) : std::nullopt;
    if (*magnitude > largest + 1)
        return std::nullopt;
    // The smallest 64-bit value has magnitude 9223372036854775808, which does not fit the signed
    // type before negation, so it is returned directly.
    return *magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(*magnitude);
}

struct Memory {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};

// Values are found by column name, because not every version of free prints the same columns.
// Given "total used free" over "Mem: 800 500 300", total is 800, and with no available column the
// free value 300 is taken.
std::optional<Memory> parseMemory(const Lines& lines)
{
    const QStringView* header = nullptr;
    const QStringView* row = nullptr;
    for (const QStringView& line : lines) {
        if (!header && line.contains(u"total"))
            header = &line;
        if (!row && line.startsWith(u"Mem:"))
            row = &line;
    }
    if (!header || !row)
        return std::nullopt;
    const std::vector<QStringView> names = fields(*header);
    std::vector<QStringView> values = fields(*row);
    // The heading line has no name above the row label, so dropping the label makes names and
    // values share an index. The row starts with "Mem:", so there is at least one field to erase.
    values.erase(values.begin());
    const auto named = [&](QStringView name) -> std::optional<std::uint64_t> {
        for (std::size_t index = 0; index < names.size(); ++index) {
            // The first column of that name decides; a row too short to reach it, or a malformed
            // value, gives nothing.
            if (names[index] == name)
                return index < values.size() ? unsignedInteger(values[index]) : std::nullopt;
        }
        return std::nullopt;
    };
    const auto total = named(u"total");
    if (!total)
        return std::nullopt;
    auto available = named(u"available");
    // Also used when the available column exists but its value cannot be read.
    if (!available)
        available = named(u"free");
    if (!available)
        return std::nullopt;
    return Memory{*total, *available};
}

// Columns are taken by position: used third, available fourth, mount point from the sixth on. The
// size column is ignored, so "/dev/sda1 1000 600 300 67% /" counts as 900 bytes, not 1000.
QList<DiskUsage> parseDisks(const Lines& lines)
{
    QList<DiskUsage> disks;
    QSet<QString> taken;
    for (const QStringView& line : lines) {
        const std::vector<QStringView> parts = fields(line);
        if (parts.size() <= 5)
            continue;
        const auto used = unsignedInteger(parts[2]);
        const auto available = unsignedInteger(parts[3]);
        // This also drops the heading line, whose words in these columns are not numbers.
        if (!used || !available)
            continue;
        // The size is their sum, which must fit as well; zero-sized file systems are skipped.
        if (*available > std::numeric_limits<std::uint64_t>::max() - *used || *used + *available == 0)
            continue;
        QString mountPoint = parts[5].toString();
        // A mount point containing spaces was split into several fields and is put back together
        // here; a run of spaces inside it comes back as one.
        for (std::size_t index = 6; index < parts.size(); ++index) {
            mountPoint += QLatin1Char(' ');
            mountPoint += parts[index];
        }
        // The first row for a mount point wins.
        if (taken.contains(mountPoint))
            continue;
        // Has to happen before the next statement moves the string away.
        taken.insert(mountPoint);
        disks.append(DiskUsage{std::move(mountPoint), *used, *available});
    }
    return disks;
}

// Gives the lookup below something lasting to refer to, so a missing section and an empty one look
// the same to the parser.
const Lines noLines;

const Lines& linesOf(const Sections& sections, SectionName name)
{
    const Lines* lines = sections[name];
    return lines ? *lines : noLines;
}

} // namespace

const QString& command()
{
    // Built on the first call and kept, so the returned reference stays valid. The C locale keeps
    // the English column names and the decimal point the parser looks for. The -b and -B1 options
    // give plain bytes, and -P keeps each file system on one line.
    static const QString text =
        QStringList{
            QStringLiteral("export LC_ALL=C"),
            QStringLiteral("echo '#loadavg'"),
            QStringLiteral("cat /proc/loadavg"),
            QStringLiteral("echo '#nproc'"),
            QStringLiteral("nproc"),
            QStringLiteral("echo '#free'"),
            QStringLiteral("free -b"),
            QStringLiteral("echo '#df'"),
            QStringLiteral("df -B1 -P -x tmpfs -x devtmpfs -x squashfs -x overlay"),
            QStringLiteral("echo '#uptime'"),
            QStringLiteral("cat /proc/uptime"),
        }
            .join(QStringLiteral("; "));
    return text;
}

std::expected<ServerMetrics, ServerFailure> parse(QStringView output)
{
    const auto unsupported = std::unexpected(ServerFailure(ServerFailure::Kind::unsupportedSystem));
    const Sections sections = split(output);
    if (!sections.any)
        return unsupported;

    ServerMetrics metrics;
    const Lines& load = linesOf(sections, SectionName::loadavg);
    if (load.empty())
        return unsupported;
    // Only the first three fields count: "0.52 0.58 0.59 1/467 12345" gives the three averages,
    // and the rest is ignored.
    const std::vector<QStringView> loads = fields(load.front());
    if (loads.size() < 3)
        return unsupported;
    const auto load1 = decimal(loads[0]);
    const auto load5 = decimal(loads[1]);
    const auto load15 = decimal(loads[2]);
    if (!load1 || !load5 || !load15)
        return unsupported;
    metrics.load1 = *load1;
    metrics.load5 = *load5;
    metrics.load15 = *load15;

    const auto memory = parseMemory(linesOf(sections, SectionName::free));
    if (!memory)
        return unsupported;
    metrics.memoryTotal = memory->total;
    metrics.memoryAvailable = memory->available;

    const Lines& processors = linesOf(sections, SectionName::nproc);
    const auto count = processors.empty() ? std::nullopt : signedInteger(processors.front());
    // Zero and negative counts are raised to 1 as well, so the count is never below 1.
    metrics.cpuCount = std::max<std::int64_t>(count.value_or(1), 1);

    const Lines& uptime = linesOf(sections, SectionName::uptime);
    if (!uptime.empty()) {
        const std::vector<QStringView> seconds = fields(uptime.front());
        // The first field is the uptime in seconds; the second, the idle time, is not read.
        if (!seconds.empty())
            metrics.uptime = decimal(seconds.front()).value_or(0);
    }

    // A table without usable rows gives an empty list, not a failure.
    metrics.disks = parseDisks(linesOf(sections, SectionName::df));
    return metrics;
}

} // namespace ModuleServerMonitor::MetricsParser
