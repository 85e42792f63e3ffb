#include <ModuleServerMonitor/Checks/SSHClient.h>

#include <ModuleServerMonitor/Checks/LocalNetworkProbe.h>
#include <ModuleServerMonitor/Parsing/MetricsParser.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <memory>
#include <utility>

namespace ModuleServerMonitor {

namespace {

using Kind = ServerFailure::Kind;

// At most `limit` user-perceived characters; stops counting past it.
bool fitsCharacters(QStringView text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count > limit)
            return false;
    }
    return true;
}

bool isValidName(QStringView text, qsizetype limit, QLatin1StringView punctuation)
{
    if (text.isEmpty() || text.front() == u'-')
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphanumeric = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        // A surrogate is never ASCII, so checking UTF-16 units checks every scalar.
        if (!alphanumeric && !(u < 0x80 && punctuation.contains(QLatin1Char(char(u)))))
            return false;
    }
    return fitsCharacters(text, limit);
}

bool isLineBreak(char16_t u)
{
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// C0 and C1 controls, DEL, and the bidi embeddings, overrides and isolates that could reorder
// or hide what the user reads.
bool isStripped(char16_t u)
{
    return u <= 0x1F || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// The line as a server may have sent it, made safe to keep and show: stripped, then cut to
// `limit` characters. A pathological line costs only the prefix looked at.
QString cleanedLine(QStringView line, qsizetype limit)
{
    // Room for `limit` characters of several units each; anything past it is cut anyway.
    const qsizetype budget = limit * 8;
    QString kept;
    kept.reserve(std::min(line.size(), budget));
    for (const QChar c : line) {
        if (kept.size() >= budget)
            break;
        if (!isStripped(c.unicode()))
            kept.append(c);
    }
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, kept);
    qsizetype count = 0;
    qsizetype position = 0;
    while (count < limit && (position = finder.toNextBoundary()) != -1)
        ++count;
    if (count == limit && position != -1)
        kept.truncate(position);
    return kept;
}

// The last line that still says something once cleaned; none when every line is blank.
std::optional<QString> lastMessageLine(QStringView text)
{
    qsizetype end = text.size();
    for (qsizetype position = text.size() - 1; position >= -1; --position) {
        if (position >= 0 && !isLineBreak(text[position].unicode()))
            continue;
        const QStringView line = text.sliced(position + 1, end - position - 1);
        end = position;
        if (line.isEmpty())
            continue;
        QString cleaned = cleanedLine(line, SSHClient::messageLimit);
        if (!cleaned.isEmpty())
            return cleaned;
    }
    return std::nullopt;
}

SSHClient::MetricsResult interpret(const HubCore::ProcessResult& result, const Server& server,
                                   LocalNetworkProbing& probe)
{
    if (!result) {
        const HubCore::ProcessRunnerError& error = result.error();
        if (error.kind == HubCore::ProcessRunnerError::Kind::timedOut)
            return std::unexpected(ServerFailure(Kind::unreachable));
        return std::unexpected(ServerFailure::other(QStringLiteral("launchFailed(\"%1\")").arg(error.message)));
    }
    const HubCore::ProcessOutput& output = *result;
    // What is missing past the bound could change the meaning of what is there.
    if (output.truncated()) {
        return std::unexpected(ServerFailure::other(
            QCoreApplication::translate("SSHClient", "ssh printed more than can be read; the output was cut off.")));
    }
    if (output.termination == HubCore::Termination::exited && output.exitCode == 255) {
        const ServerFailure failure = SSHClient::classify(output.standardError);
        if (failure.kind() == Kind::unreachable && LocalNetworkProbe::mightBeDenied(output.standardError)
            && probe.isDenied(server.host, server.port))
            return std::unexpected(ServerFailure(Kind::localNetworkDenied));
        return std::unexpected(failure);
    }
    // The remote command's status is that of its last part; only the output tells.
    return MetricsParser::parse(output.standardOutput);
}

// Absolute, and nothing ssh would expand ("%", "~") or split (white space, quotes) in an option.
bool isPlainPath(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'/'
                           || u == u'.' || u == u'_' || u == u'-';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace

QString SSHClient::defaultSSHPath() { return QStandardPaths::findExecutable(QStringLiteral("ssh")); }

bool SSHClient::isPrivateFolder(const QString& folder)
{
    if (folder.size() > longestControlFolder || !isPlainPath(folder))
        return false;
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Not followed through a link: a folder someone else planted or opened stays unused.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString SSHClient::privateControlFolder()
{
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << QDir::cleanPath(runtime) + QStringLiteral("/brimvale-ssh");
    const QString perUser = QStringLiteral("brimvale-ssh-%1").arg(::geteuid());
    candidates << QDir::cleanPath(QDir::tempPath()) + u'/' + perUser << QStringLiteral("/tmp/") + perUser;
    for (const QString& folder : candidates) {
        if (isPrivateFolder(folder))
            return folder;
    }
    return {};
}

QString SSHClient::controlPath(const QString& folder, const Server& server)
{
    // Hashed, so any host fits the socket's short path.
    const QByteArray key =
        (server.user.trimmed() + u'\n' + server.host.trimmed() + u'\n' + QString::number(server.port)).toUtf8();
    return folder + u'/'
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

SSHClient::SSHClient(HubCore::ProcessRunner& runner, LocalNetworkProbing& probe) : SSHClient(runner, probe, Options{})
{
}

SSHClient::SSHClient(HubCore::ProcessRunner& runner, LocalNetworkProbing& probe, Options options)
    : m_runner(runner)
    , m_probe(probe)
    , m_options(std::move(options))
    , m_context(std::make_unique<QObject>())
{
    if (m_options.sshPath.isEmpty())
        m_options.sshPath = defaultSSHPath();
    setCheckInterval(60);
}

SSHClient::~SSHClient() = default;

void SSHClient::setCheckInterval(double seconds)
{
    const double kept = std::isfinite(seconds) && seconds > 0 ? std::ceil(seconds) + keptConnectionMargin
                                                              : double(longestKeptConnection);
    m_keptSeconds = int(std::min(kept, double(longestKeptConnection)));
}

QStringList SSHClient::connectionOptions(const Server& server) const
{
    // Checked on every run: a folder removed meanwhile (a cleaned /tmp) is made again, and one
    // that cannot be is not given to ssh, which would fail instead of logging in.
    if (m_options.controlFolder.isEmpty() || !isPrivateFolder(m_options.controlFolder))
        return {};
    return {
        QStringLiteral("-o"), QStringLiteral("ControlMaster=auto"),
        QStringLiteral("-o"), QStringLiteral("ControlPath=") + controlPath(m_options.controlFolder, server),
        QStringLiteral("-o"), QStringLiteral("ControlPersist=%1").arg(m_keptSeconds),
    };
}

HubCore::ProcessRun SSHClient::fetchMetrics(const Server& server, MetricsDone done)
{
    const QStringList sharing = connectionOptions(server);
    auto list = arguments(server, MetricsParser::command(), sharing);
    if (!list) {
        QMetaObject::invokeMethod(
            m_context.get(), [done = std::move(done), failure = list.error()] { done(std::unexpected(failure)); },
            Qt::QueuedConnection);
        return {};
    }
    if (!sharing.isEmpty())
        m_connections.insert(controlPath(m_options.controlFolder, server), server);
    // Destroying the client destroys the context, so the probe is never reached after that.
    return m_runner.run(m_options.sshPath, *list, m_options.timeout, m_context.get(),
                        [done = std::move(done), server, &probe = m_probe](HubCore::ProcessResult result) {
                            if (!result && result.error().kind == HubCore::ProcessRunnerError::Kind::cancelled)
                                return;
                            done(interpret(result, server, probe));
                        });
}

void SSHClient::closeConnection(const Server& server)
{
    if (m_options.controlFolder.isEmpty() || !arguments(server, {}))
        return;
    const QString path = controlPath(m_options.controlFolder, server);
    // A socket left by an earlier run of the application is closed too.
    if (!m_connections.remove(path) && !QFileInfo::exists(path))
        return;
    runClose(path, server, {});
}

void SSHClient::closeConnections(std::function<void()> done)
{
    const QHash<QString, Server> connections = std::exchange(m_connections, {});
    auto remaining = std::make_shared<qsizetype>(0);
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    const auto oneEnded = [remaining, finish] {
        if (--*remaining == 0 && *finish)
            std::exchange(*finish, nullptr)();
    };
    for (auto it = connections.cbegin(); it != connections.cend(); ++it) {
        if (!QFileInfo::exists(it.key()))
            continue;
        ++*remaining;
        runClose(it.key(), it.value(), oneEnded);
    }
    if (*remaining == 0 && *finish)
        std::exchange(*finish, nullptr)();
}

void SSHClient::runClose(const QString& path, const Server& server, std::function<void()> done)
{
    // The same destination options as the checks, so ssh addresses the same master.
    const QStringList control{QStringLiteral("-o"), QStringLiteral("ControlPath=") + path, QStringLiteral("-O"),
                              QStringLiteral("exit")};
    QStringList list = *arguments(server, {}, control);
    list.removeLast();
    const std::uint64_t key = m_nextClose++;
    m_closing.emplace(key,
                      m_runner.run(m_options.sshPath, list, closeLimit, m_context.get(),
                                   [this, key, done = std::move(done)](const HubCore::ProcessResult&) {
                                       // The handle goes at the end of this turn, not under its own answer.
                                       if (auto found = m_closing.find(key); found != m_closing.end()) {
                                           auto run = std::make_shared<HubCore::ProcessRun>(std::move(found->second));
                                           m_closing.erase(found);
                                           QMetaObject::invokeMethod(
                                               m_context.get(), [run] {}, Qt::QueuedConnection);
                                       }
                                       if (done)
                                           done();
                                   }));
}

std::expected<QStringList, ServerFailure> SSHClient::arguments(const Server& server, const QString& command,
                                                               const QStringList& extraOptions)
{
    const QString host = server.host.trimmed();
    const QString user = server.user.trimmed();
    if (!isValidHost(host) || (!user.isEmpty() && !isValidUser(user)) || server.port < 1 || server.port > 65535)
        return std::unexpected(ServerFailure(Kind::invalidAddress));
    QStringList list{
        QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
        QStringLiteral("-o"), QStringLiteral("ConnectTimeout=%1").arg(connectTimeout),
        QStringLiteral("-o"), QStringLiteral("ServerAliveInterval=5"),
        QStringLiteral("-o"), QStringLiteral("ServerAliveCountMax=2"),
    };
    list << extraOptions;
    if (server.port != 22)
        list << QStringLiteral("-p") << QString::number(server.port);
    if (!user.isEmpty())
        list << QStringLiteral("-l") << user;
    // "--" ends ssh's options: neither the host nor the command can be read as one.
    list << QStringLiteral("--") << host << command;
    return list;
}

bool SSHClient::isValidHost(QStringView host)
{
    // ":" for IPv6 addresses.
    return isValidName(host, 255, QLatin1StringView(".-_:"));
}

bool SSHClient::isValidUser(QStringView user) { return isValidName(user, 64, QLatin1StringView("._-")); }

ServerFailure SSHClient::classify(QStringView standardError)
{
    static constexpr std::array<std::pair<const char16_t*, Kind>, 14> rules{{
        {u"host key verification failed", Kind::hostKeyNotTrusted},
        {u"remote host identification has changed", Kind::hostKeyNotTrusted},
        {u"permission denied", Kind::authenticationFailed},
        {u"too many authentication failures", Kind::authenticationFailed},
        {u"could not resolve hostname", Kind::hostNotFound},
        {u"name or service not known", Kind::hostNotFound},
        {u"timed out", Kind::unreachable},
        {u"connection refused", Kind::unreachable},
        {u"no route to host", Kind::unreachable},
        {u"network is unreachable", Kind::unreachable},
        {u"connection closed", Kind::unreachable},
        {u"connection reset", Kind::unreachable},
        // A session the server or the network cut: "Connection to … closed by remote host.",
        // "client_loop: send disconnect: Broken pipe", "packet_write_wait: …: Broken pipe".
        {u"closed by remote host", Kind::unreachable},
        {u"broken pipe", Kind::unreachable},
    }};
    for (const auto& [text, kind] : rules) {
        if (standardError.contains(QStringView(text), Qt::CaseInsensitive))
            return kind;
    }
    if (auto line = lastMessageLine(standardError))
        return ServerFailure::other(std::move(*line));
    return Kind::unreachable;
}

} // namespace ModuleServerMonitor
