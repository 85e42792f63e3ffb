/*
 * Finds the listening TCP ports by combining two sources: lsof's field output, which names
 * processes, and the kernel's socket table, which also holds listeners lsof could not name. A scan
 * takes the kernel list, starts lsof through the process runner, and on completion passes the
 * output through interpret() and then join(). The kernel list only adds to a successful lsof
 * result; it never stands in for a failed one.
 */
#include <ModulePortManager/Scanning/PortScanner.h>

#include <ModulePortManager/Scanning/LsofParser.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <map>

#include <pwd.h>
#include <sys/types.h>

namespace ModulePortManager {

LsofScanner::LsofScanner(HubCore::ProcessRunner& runner, QString executable,
                         std::shared_ptr<ListeningSocketProbing> sockets, AccountName accountName)
    : m_runner(runner)
    , m_executable(std::move(executable))
    , m_sockets(std::move(sockets))
    , m_accountName(std::move(accountName))
{
}

QString LsofScanner::systemAccountName(std::uint32_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    // The name that getpwuid_r finds points into this buffer, so it is copied into a QString
    // before returning. An entry too large for the buffer makes the call fail, and the uid is then
    // shown in digits.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid_t(uid), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QString::fromUtf8(found->pw_name);
    return QString::number(uid);
}

std::vector<ListeningPort> LsofScanner::join(std::vector<ListeningPort> named,
                                             const std::vector<ListeningSocketProbing::Socket>& kernel,
                                             const AccountName& accountName)
{
    // Matching is by port and address together: if lsof named 8080 on one address and the kernel
    // lists 8080 on two, only the second address becomes an unnamed entry.
    QSet<QPair<std::int64_t, QString>> seen;
    for (const ListeningPort& port : named) {
        for (const QString& address : port.addresses)
            seen.insert({port.port, address});
    }
    std::map<std::int64_t, ListeningPort> unnamed;
    for (const ListeningSocketProbing::Socket& socket : kernel) {
        if (socket.port < 1 || socket.port > 65535 || seen.contains({socket.port, socket.address}))
            continue;
        // The first unmatched socket of a port sets its uid and owner; later ones only contribute
        // addresses, even if another user owns them.
        auto [found, added] = unnamed.try_emplace(socket.port);
        ListeningPort& port = found->second;
        if (added) {
            port.port = socket.port;
            port.uid = socket.uid;
            port.owner = accountName ? accountName(socket.uid) : QString::number(socket.uid);
        }
        if (!port.addresses.contains(socket.address))
            port.addresses.append(socket.address);
    }
    for (auto& [number, port] : unnamed) {
        port.addresses.sort();
        named.push_back(std::move(port));
    }
    std::stable_sort(named.begin(), named.end(), [](const ListeningPort& a, const ListeningPort& b) {
        return a.port != b.port ? a.port < b.port : a.pid < b.pid;
    });
    return named;
}

QString LsofScanner::installedExecutable()
{
    // An empty result is kept too, so lsof installed later is found only after a restart.
    static const QString found = QStandardPaths::findExecutable(QStringLiteral("lsof"));
    return found;
}

QStringList LsofScanner::arguments()
{
    // -nP keeps addresses and ports numeric, without name lookups; "+c 0" stops lsof from cutting
    // command names short.
    return {QStringLiteral("-w"), QStringLiteral("-nP"),  QStringLiteral("-iTCP"), QStringLiteral("-sTCP:LISTEN"),
            QStringLiteral("-F"), QStringLiteral("pcun"), QStringLiteral("+c"),    QStringLiteral("0")};
}

PortScanResult LsofScanner::interpret(const HubCore::ProcessOutput& output)
{
    // Checked before parsing, since a cut-off list would look like ports that had closed.
    if (output.standardOutputTruncated)
        return std::unexpected(PortScanError::outputTruncated());
    // lsof can exit non-zero and still print usable entries, so any output is parsed whatever the
    // exit code.
    if (output.succeeded() || !output.standardOutput.isEmpty())
        return LsofParser::parse(output.standardOutput);
    const QString message = output.standardError.trimmed();
    if (!message.isEmpty())
        return std::unexpected(PortScanError::failed(message));
    return std::vector<ListeningPort>{};
}

HubCore::ProcessRun LsofScanner::scan(QObject* context, Handler done)
{
    if (m_executable.isEmpty()) {
        // Queued so that the handler runs after scan() has returned, as it does for a real run.
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done)] {
                done(std::unexpected(
                    HubCore::ProcessRunnerError::launchFailed(QStringLiteral("lsof was not found on PATH"))));
            },
            Qt::QueuedConnection);
        return {};
    }
    // Read before lsof runs: a socket opened meanwhile is then lsof's to name, never listed
    // first as one nobody can be told about.
    auto kernel = m_sockets ? m_sockets->listeningSockets() : std::nullopt;
    // The callback holds copies and calls static methods only, so it does not depend on this
    // scanner still existing.
    return m_runner.run(m_executable, arguments(), timeout, context,
                        [done = std::move(done), kernel = std::move(kernel),
                         accountName = m_accountName](HubCore::ProcessResult result) {
                            if (!result) {
                                done(std::unexpected(result.error()));
                                return;
                            }
                            PortScanResult scanned = interpret(*result);
                            if (scanned && kernel)
                                scanned = join(std::move(*scanned), *kernel, accountName);
                            done(std::move(scanned));
                        });
}

} // namespace ModulePortManager
