/*
 * Turns lsof's field output into one entry per process and port, with the addresses gathered and
 * sorted. parse() walks the text once and keeps the current process's pid, command and user as
 * state, so a process line must come before the fields that belong to it. Socket names go through
 * parseName(), which leaves the port number to parseDecimal().
 */
#include <ModulePortManager/Scanning/LsofParser.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace ModulePortManager::LsofParser {

namespace {

bool isLineBreak(QChar c)
{
    // A carriage return followed by a newline counts as two breaks; the empty line between them is
    // skipped by parse().
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A NUL or a byte that was no UTF-8 (decoded as U+FFFD) means the line is not what lsof meant.
bool isDamaged(QStringView line)
{
    return line.contains(QChar(u'\0')) || line.contains(QChar(QChar::ReplacementCharacter));
}

} // namespace

std::optional<std::int64_t> parseDecimal(QStringView text, std::int64_t minimum, std::int64_t maximum, bool allowMinus)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || (allowMinus && text.front() == u'-'))) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // A sign with no digits after it ends here too.
    if (text.isEmpty())
        return std::nullopt;
    // Past 19 digits nothing fits; the bound also keeps the sum below from overflowing.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    std::int64_t value = 0;
    for (const QChar c : text) {
        // The limit is tested before each multiplication: the largest value let through,
        // 922337203685477571, becomes at most 9223372036854775719, which still fits 64 signed
        // bits.
        if (c < u'0' || c > u'9' || value > limit)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (negative)
        value = -value;
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<std::pair<QString, std::int64_t>> parseName(QStringView name)
{
    if (name.contains(u"->"))
        return std::nullopt;
    // The last colon separates the port, since an IPv6 address holds colons of its own.
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const auto port = parseDecimal(name.mid(colon + 1), 1, 65535, true);
    if (!port)
        return std::nullopt;
    QStringView address = name.left(colon);
    if (address.startsWith(u'[') && address.endsWith(u']'))
        address = address.size() >= 2 ? address.mid(1, address.size() - 2) : QStringView();
    // "[]:80" and ":80" both end here.
    if (address.isEmpty())
        return std::nullopt;
    return std::pair{address.toString(), *port};
}

std::vector<ListeningPort> parse(const QString& output)
{
    // No optional: GCC 12 warns of its payload as used uninitialised.
    bool hasPID = false;
    std::int32_t pid = 0;
    QString command;
    std::uint32_t uid = 0;
    QHash<QString, ListeningPort> ports;
    QHash<QString, QSet<QString>> addresses;

    const auto handle = [&](QStringView line) {
        const QChar tag = line.front();
        const QStringView value = line.mid(1);
        if (tag == u'p') {
            // Cleared before the number is read, so after an unusable process line the sockets
            // that follow are dropped until the next good one.
            hasPID = false;
            if (!isDamaged(line)) {
                if (const auto number = parseDecimal(value, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max(), true)) {
                    hasPID = true;
                    pid = static_cast<std::int32_t>(*number);
                }
            }
            // Reset so that a process without these fields does not inherit those of the one
            // before.
            command.clear();
            uid = 0;
            return;
        }
        if (isDamaged(line))
            return;
        if (tag == u'c') {
            command = value.toString();
        } else if (tag == u'u') {
            // A user id that cannot be read becomes 0.
            uid = static_cast<std::uint32_t>(
                parseDecimal(value, 0, std::numeric_limits<std::uint32_t>::max(), false).value_or(0));
        } else if (tag == u'n' && hasPID) {
            const auto name = parseName(value);
            if (!name)
                return;
            const QString key = QStringLiteral("%1:%2").arg(pid).arg(name->second);
            ports.insert(key, ListeningPort{name->second, {}, pid, command, uid});
            addresses[key].insert(name->first);
        }
    };

    qsizetype start = 0;
    const qsizetype size = output.size();
    // Runs one step past the end so that a last line without a break is handled too.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isLineBreak(output.at(i)))
            continue;
        // Empty lines must not reach handle(), which reads the first character.
        if (i > start)
            handle(QStringView(output).mid(start, i - start));
        start = i + 1;
    }

    std::vector<ListeningPort> result;
    result.reserve(ports.size());
    for (auto it = ports.cbegin(); it != ports.cend(); ++it) {
        ListeningPort port = it.value();
        const QSet<QString>& found = addresses[it.key()];
        port.addresses = QStringList(found.cbegin(), found.cend());
        std::ranges::sort(port.addresses);
        result.push_back(std::move(port));
    }
    // The hash has no fixed order, so sorting is what makes the result repeatable; port and pid
    // together are unique, so there are no ties.
    std::ranges::sort(result, [](const ListeningPort& a, const ListeningPort& b) {
        return a.port != b.port ? a.port < b.port : a.pid < b.pid;
    });
    return result;
}

} // namespace ModulePortManager::LsofParser
