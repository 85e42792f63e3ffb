// Passes of the server monitor over 50 servers with the live checker: real ssh against an
// sshd started here on 127.0.0.1, and one health URL per server on an HTTP server here that
// answers each request one second after it arrived. Prints the wall and CPU time of each pass,
// the first (which logs in) apart from the later ones (which run over the logins kept from
// it), the ssh part of each pass (its last metrics answer, which the health URLs' one second
// hides in the wall time), the most ssh processes and HTTP requests in flight at once, and the
// timers armed between passes. Targets: all 50 checks in flight together, each pass under twice the slowest check of
// a single server run alone, only the loop's one due timer armed between passes, every pass
// after the first within 1.5 s, and no kept login left once the monitor has stopped.
//
// Health URLs go to 127.0.0.1 … 127.0.0.50, one address per server as with real machines;
// with --same-host they all go to 127.0.0.1. --fresh-logins runs every check without kept
// logins, as before they were kept. The account's shell skips its startup files, so a heavy
// ~/.bashrc of the account running this does not stand in for ssh's own cost; --account-shell
// lets it read them. Exits 1 when a check fails or a target is missed.
#include <ModuleServerMonitor/Checks/LinuxLocalNetworkProbe.h>
#include <ModuleServerMonitor/Checks/LiveServerChecker.h>
#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>
#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/LocalSshServer.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace ModuleServerMonitor;

namespace {

constexpr int serverCount = 50;
constexpr int answerDelayMs = 1000;
constexpr int passCount = 4;
constexpr double laterPassTarget = 1.5;

// Answers every GET with 200 a fixed time after its request head arrived, on one port of
// several loopback addresses, and counts the requests waiting for their answer.
class DelayedHttpServer : public QObject {
public:
    explicit DelayedHttpServer(int addresses)
    {
        quint16 port = 0;
        for (int i = 1; i <= addresses; ++i) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i)), port))
                return;
            port = server->serverPort();
            connect(server.get(), &QTcpServer::newConnection, this, [this, raw = server.get()] {
                while (QTcpSocket* socket = raw->nextPendingConnection())
                    accept(socket);
            });
            m_servers.push_back(std::move(server));
        }
        m_port = port;
    }

    bool isListening(int addresses) const { return int(m_servers.size()) == addresses; }
    quint16 port() const { return m_port; }
    int mostInFlight() const { return m_mostInFlight; }
    void resetMost() { m_mostInFlight = m_inFlight; }

private:
    void accept(QTcpSocket* socket)
    {
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->endsWith("\r\n\r\n"))
                return;
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            head->append("\r\n\r\n");
            m_mostInFlight = std::max(m_mostInFlight, ++m_inFlight);
            QTimer::singleShot(answerDelayMs, socket, [this, socket] {
                --m_inFlight;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                socket->disconnectFromHost();
            });
        });
    }

    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    quint16 m_port = 0;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
};

// Counts this process's children running ssh, from /proc on a thread of its own so a busy
// event loop does not hide a peak.
class SshProcessCounter {
public:
    SshProcessCounter()
        : m_thread([this] {
            while (!m_stop.load()) {
                const int now = count();
                int most = m_most.load();
                while (now > most && !m_most.compare_exchange_weak(most, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }
    ~SshProcessCounter()
    {
        m_stop = true;
        m_thread.join();
    }
    int most() const { return m_most.load(); }
    void resetMost() { m_most = 0; }

private:
    // The runner forks on its pool threads, so each thread's own list of children is read.
    static int count()
    {
        int found = 0;
        const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& thread : threads) {
            QFile children(QStringLiteral("/proc/self/task/%1/children").arg(thread));
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& pid : children.readAll().split(' ')) {
                if (pid.trimmed().isEmpty())
                    continue;
                QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
                if (name.open(QIODevice::ReadOnly) && name.readAll() == "ssh\n")
                    ++found;
            }
        }
        return found;
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_most{0};
    std::thread m_thread;
};

// The kept masters are no children of this process once they have detached: their CPU time is
// read from /proc by the socket folder in their title ("ssh: <folder>/… [mux]").
double masterCPUSeconds(const QString& folder, int* count = nullptr)
{
    if (folder.isEmpty())
        return 0;
    const QByteArray title = "ssh: " + QFile::encodeName(folder) + '/';
    const double tick = double(::sysconf(_SC_CLK_TCK));
    double seconds = 0;
    int found = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (!pid.front().isDigit())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().startsWith(title))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the parenthesised name: state is the first, utime the 12th, stime the 13th.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) {
            seconds += (fields[11].toDouble() + fields[12].toDouble()) / tick;
            ++found;
        }
    }
    if (count)
        *count = found;
    return seconds;
}

double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for that long.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// When the ssh part of the checks answered, on the clock of the pass under way.
struct MetricsTiming {
    QElapsedTimer clock;
    double last = 0;
};

struct Pass {
    double wall = 0;
    double slowest = 0;
    double processCPU = 0;
    double sshClientCPU = 0;
    double masterCPU = 0;
    int mostSsh = 0;
    int mostHttp = 0;
    int failures = 0;
    bool finished = false;
    // The last metrics answer: the pass without waiting for the health URLs.
    double sshPart = 0;
};

// Waits for a result of every server in the store after `begin` started a pass.
Pass measure(ServerMonitor& monitor, DelayedHttpServer& http, SshProcessCounter& ssh, const QString& controlFolder,
             MetricsTiming& metrics, const std::function<void()>& begin)
{
    const QList<Server> servers = monitor.store().servers();
    QHash<QUuid, std::optional<QDateTime>> before;
    for (const Server& server : servers)
        before.insert(server.id, monitor.snapshot(server.id).lastChecked);
    Pass pass;
    QHash<QUuid, double> done;
    QElapsedTimer clock;
    const auto connection = QObject::connect(&monitor, &ServerMonitor::snapshotsChanged, &monitor, [&] {
        for (const Server& server : servers) {
            const ServerSnapshot snapshot = monitor.snapshot(server.id);
            if (!done.contains(server.id) && snapshot.lastChecked && snapshot.lastChecked != before.value(server.id))
                done.insert(server.id, clock.nsecsElapsed() / 1e9);
        }
    });
    http.resetMost();
    ssh.resetMost();
    const double processBefore = cpuSeconds(RUSAGE_SELF);
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    const double mastersBefore = masterCPUSeconds(controlFolder);
    clock.start();
    metrics.clock.start();
    metrics.last = 0;
    begin();
    pass.finished = TestSupport::waitUntil([&] { return done.size() == servers.size(); }, 60'000);
    pass.wall = clock.nsecsElapsed() / 1e9;
    pass.sshPart = metrics.last;
    pass.processCPU = cpuSeconds(RUSAGE_SELF) - processBefore;
    pass.sshClientCPU = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    // A master made in this pass counts from zero.
    pass.masterCPU = std::max(0.0, masterCPUSeconds(controlFolder) - mastersBefore);
    QObject::disconnect(connection);
    pass.mostSsh = ssh.most();
    pass.mostHttp = http.mostInFlight();
    for (const double seconds : done)
        pass.slowest = std::max(pass.slowest, seconds);
    for (const Server& server : servers) {
        const ServerSnapshot snapshot = monitor.snapshot(server.id);
        const bool healthy = snapshot.metrics && snapshot.http.size() == 1 && snapshot.http.first().isHealthy();
        if (!healthy) {
            ++pass.failures;
            if (pass.failures == 1)
                std::fprintf(stderr, "%s: %s\n", qPrintable(server.displayName()),
                             snapshot.metrics ? "health URL not answered with 200" : "no metrics over ssh");
        }
    }
    return pass;
}

QList<Server> makeServers(int count, const TestSupport::LocalSshServer& sshd, quint16 httpPort, bool sameHost)
{
    QList<Server> servers;
    for (int i = 0; i < count; ++i) {
        Server server;
        server.id = QUuid::createUuid();
        server.name = QStringLiteral("bench-%1").arg(i + 1);
        server.host = QStringLiteral("127.0.0.1");
        server.port = sshd.port();
        server.user = sshd.user();
        HTTPCheck check;
        check.id = QUuid::createUuid();
        check.url = QStringLiteral("http://127.0.0.%1:%2/health").arg(sameHost ? 1 : i + 1).arg(httpPort);
        server.httpChecks.append(check);
        servers.append(server);
    }
    return servers;
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool sameHost = application.arguments().contains(QStringLiteral("--same-host"));
    const bool freshLogins = application.arguments().contains(QStringLiteral("--fresh-logins"));
    const bool accountShell = application.arguments().contains(QStringLiteral("--account-shell"));

    TestSupport::LocalSshServer::Options sshOptions;
    sshOptions.maxStartups = 2 * serverCount;
    // The 50 servers are one user, host and port here, so they share one kept login.
    sshOptions.maxSessions = 2 * serverCount;
    sshOptions.plainShell = !accountShell;
    TestSupport::LocalSshServer sshd(sshOptions);
    if (!sshd.isRunning()) {
        std::fprintf(stderr, "no local sshd: %s\n", qPrintable(sshd.problem()));
        return 1;
    }
    DelayedHttpServer http(serverCount);
    if (!http.isListening(serverCount)) {
        std::fprintf(stderr, "the HTTP fixture cannot listen on 127.0.0.1-127.0.0.%d\n", serverCount);
        return 1;
    }
    SshProcessCounter sshCounter;
    QTemporaryDir sockets;
    const QString controlFolder = freshLogins || !sockets.isValid() ? QString() : sockets.path();
    if (!freshLogins && !SSHClient::isPrivateFolder(controlFolder)) {
        std::fprintf(stderr, "no private folder for the kept logins\n");
        return 1;
    }

    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler(clock);
    HubCore::ProcessRunner runner;
    LinuxLocalNetworkProbe probe;
    SSHClient ssh(runner, probe, {sshd.sshPath(), SSHClient::runLimit, controlFolder});
    MetricsTiming metricsTiming;
    const auto overSSH = LiveServerChecker::overSSH(ssh);
    const auto timedMetrics = [&](const Server& server, LiveServerChecker::MetricsDone done) {
        return overSSH(server, [&metricsTiming, done = std::move(done)](LiveServerChecker::MetricsResult result) {
            metricsTiming.last = std::max(metricsTiming.last, metricsTiming.clock.nsecsElapsed() / 1e9);
            done(std::move(result));
        });
    };
    HubCore::HttpSession session(scheduler);
    LiveServerChecker checker(scheduler, session, timedMetrics, {}, LiveServerChecker::connectionsOf(ssh));
    TestSupport::FakeActivityPoster activities;
    const QList<Server> servers = makeServers(serverCount, sshd, http.port(), sameHost);

    // The slowest of a few checks of one server alone.
    double single = 0;
    {
        HubCore::InMemoryDefaults defaults;
        ServerStore store(defaults);
        store.setServers({servers.first()});
        ServerMonitor monitor(store, QStringLiteral("serverMonitor"), checker, activities, scheduler, nullptr);
        for (int run = 0; run < 3; ++run) {
            const Pass alone = measure(monitor, http, sshCounter, controlFolder, metricsTiming,
                                       [&] { run == 0 ? monitor.start() : monitor.checkNow(); });
            if (!alone.finished || alone.failures > 0) {
                std::fprintf(stderr, "a single check failed\n");
                return 1;
            }
            std::printf("single server, check %d: %.3f s (its ssh part %.3f s)\n", run + 1, alone.wall, alone.sshPart);
            single = std::max(single, alone.wall);
            settle(200);
        }
        monitor.stop();
    }

    HubCore::InMemoryDefaults defaults;
    ServerStore store(defaults);
    store.setServers(servers);
    ssh.setCheckInterval(store.checkInterval());
    ServerMonitor monitor(store, QStringLiteral("serverMonitor"), checker, activities, scheduler, nullptr);
    std::printf("servers: %d, health URLs on %s, each answered after %d ms, %s, %s\n", serverCount,
                sameHost ? "one address" : "one address each", answerDelayMs,
                freshLogins ? "a fresh login for every check" : "logins kept between passes",
                accountShell ? "the account's shell startup files read" : "a plain shell");

    bool allMet = true;
    QList<double> later;
    QList<double> laterSsh;
    double first = 0;
    double firstSsh = 0;
    for (int run = 0; run < passCount; ++run) {
        const Pass pass = measure(monitor, http, sshCounter, controlFolder, metricsTiming,
                                  [&] { run == 0 ? monitor.start() : monitor.checkNow(); });
        // What stays armed once the last answers are handled and their requests gone.
        settle(300);
        const std::size_t armed = scheduler.pendingCount();
        // Over a kept login an ssh run lasts milliseconds, so only logins show all ssh runs at once.
        const bool together = pass.mostHttp >= serverCount
                              && (pass.mostSsh >= serverCount || (run > 0 && !freshLogins));
        const bool quick = pass.wall < 2 * single;
        (run == 0 ? first : later.emplace_back()) = pass.wall;
        (run == 0 ? firstSsh : laterSsh.emplace_back()) = pass.sshPart;
        std::printf(
            "pass %d%s: wall %.3f s (slowest server %.3f s, ssh part %.3f s), CPU %.3f s in this process + %.3f s in the ssh "
            "clients + %.3f s in the kept masters\n"
            "  most ssh processes at once: %d, most HTTP requests at once: %d, failed servers: %d\n"
            "  timers armed after the pass: %zu, checks in flight: %zu\n",
            run + 1, run == 0 ? " (start, first logins)" : " (check now)", pass.wall, pass.slowest, pass.sshPart,
            pass.processCPU, pass.sshClientCPU, pass.masterCPU, pass.mostSsh, pass.mostHttp, pass.failures, armed,
            monitor.checksInFlight());
        std::printf("  target, all %d in flight together (ssh runs counted on logins only): %s\n"
                    "  target, pass under twice the slowest single check (%.3f s): %s\n"
                    "  target, one due timer armed between passes: %s\n",
                    serverCount, verdict(together), 2 * single, verdict(quick), verdict(armed == 1));
        allMet = allMet && pass.finished && pass.failures == 0 && together && quick && armed == 1;
    }
    std::sort(later.begin(), later.end());
    std::sort(laterSsh.begin(), laterSsh.end());
    const double worstLater = later.isEmpty() ? 0 : later.back();
    std::printf("first pass: %.3f s; later passes: best %.3f s, median %.3f s, worst %.3f s\n", first, later.value(0),
                later.value(later.size() / 2), worstLater);
    std::printf("  target, every pass after the first within %.1f s: %s\n", laterPassTarget,
                verdict(worstLater <= laterPassTarget));
    std::printf("ssh part: first pass %.3f s; later passes: best %.3f s, median %.3f s, worst %.3f s\n", firstSsh,
                laterSsh.value(0), laterSsh.value(laterSsh.size() / 2), laterSsh.isEmpty() ? 0 : laterSsh.back());
    allMet = allMet && worstLater <= laterPassTarget;

    int mastersBefore = 0;
    masterCPUSeconds(controlFolder, &mastersBefore);
    bool closed = false;
    monitor.stop([&] { closed = true; });
    TestSupport::waitUntil([&] { return closed; }, 30'000);
    // A closed master has left before `ssh -O exit` answers; the poll only allows for the reaper.
    int mastersAfter = 0;
    TestSupport::waitUntil([&] { return masterCPUSeconds(controlFolder, &mastersAfter), mastersAfter == 0; }, 5'000);
    std::printf("kept logins: %d open before the stop, %d left after it (closed: %s)\n", mastersBefore, mastersAfter,
                closed ? "yes" : "no");
    std::printf("  target, no kept login left after the stop: %s\n", verdict(closed && mastersAfter == 0));
    allMet = allMet && closed && mastersAfter == 0;
    return allMet ? 0 : 1;
}
