// Starts the built application with the status board on and accepting, sends it 10,000 status
// signals from several senders as fast as the bus takes them (valid ones, oversized ones, wrong
// value types, too many keys), and reads the application's status-board log to check that it
// kept up: the board never held more than its limit, the rate limits and the peek throttle
// held, resident memory stayed put, and a status sent afterwards from a new source still shows.
// Prints the figures; exits 1 when a check fails. Run it on a private bus (run.sh does).
#include <App/StatusBoard/StatusBusAddress.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using namespace Brimvale;

constexpr int defaultSignals = 10'000;
constexpr int defaultSenders = 8;
// senderLimit and overallLimit are counts per rateWindow seconds, while peekWindow is the span in
// which one source may peek once. They are compared with what the log shows and are not passed to
// the application, so a change of its limits has to be repeated here.
constexpr int senderLimit = 10;
constexpr int overallLimit = 30;
constexpr double rateWindow = 60;
constexpr double peekWindow = 10;
constexpr int boardLimit = 20;
constexpr double memoryAllowanceMiB = 8;
constexpr int startTimeoutMilliseconds = 20'000;
constexpr int drainTimeoutMilliseconds = 120'000;

// Compared with whole log messages, so the wording must match the application's exactly. If it
// differs, the wait for it runs into its timeout.
const QString readyLine = QStringLiteral("Listening for statuses as com.tessmerrow.brimvale");
const QString answeredLine = QStringLiteral("Answered a status command from the command line");

void print(const QString& text) { std::printf("%s\n", qPrintable(text)); }

// One log line: seconds since the application started, and the message.
struct LogLine {
    // Stays 0 for a line whose prefix before the bar is missing or not a number.
    double time = 0;
    QString message;
};

// The application's standard error, kept in a file so the application never waits on a pipe.
class AppLog {
public:
    explicit AppLog(QString path) : m_file(std::move(path)) {}

    // Reads only what was appended since the last call, then returns all lines so far. The file is
    // opened on demand, and until that succeeds the list stays empty. The returned reference is to
    // the member itself, so a later call can add to it and invalidate iterators into it.
    const std::vector<LogLine>& lines()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return m_lines;
        m_pending += m_file.readAll();
        qsizetype end;
        // Only complete lines are taken. A line the application has half written stays in
        // m_pending until its newline arrives with a later read.
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.first(end));
            m_pending.remove(0, end + 1);
            // Splits at the first bar, so further bars stay in the message: "1.250|a|b" gives 1.25
            // and "a|b". A line without a bar is kept whole.
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            bool ok = false;
            const double time = bar > 0 ? line.first(bar).toDouble(&ok) : 0;
            m_lines.push_back({ok ? time : 0, bar > 0 ? line.mid(bar + 1) : line});
        }
        return m_lines;
    }

    // Goes through lines(), so each call also picks up new output; that is what lets a condition
    // built on it become true while waitUntil polls. The message must match in full, not just in
    // part.
    qsizetype count(const QString& message)
    {
        return std::ranges::count_if(lines(), [&](const LogLine& line) { return line.message == message; });
    }

    // Polls the file: the benchmark may sleep, the application must not be held up.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        // The condition is tested before the deadline, so one that already holds succeeds whatever
        // the timeout.
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private:
    QFile m_file;
    QByteArray m_pending;
    std::vector<LogLine> m_lines;
};

// The kernel reports the figure in kB, so 51200 becomes 50 MiB. The result is empty if the process
// is gone or its status has no VmRSS line.
std::optional<double> residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QRegularExpression rss(QStringLiteral(R"(VmRSS:\s+(\d+) kB)"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? std::optional(match.captured(1).toDouble() / 1024) : std::nullopt;
}

// The map travels as a single argument of type a{sv}, in which each value carries its own D-Bus
// type. That is how a number or a nested map can be sent where text is expected.
QDBusMessage statusSignal(const QVariantMap& entries)
{
    QDBusMessage message = QDBusMessage::createSignal(QString::fromLatin1(StatusBusAddress::objectPath),
                                                      QString::fromLatin1(StatusBusAddress::interfaceName),
                                                      QString::fromLatin1(StatusBusAddress::signalName));
    message << entries;
    return message;
}

// The four entries every kind of signal starts from; entriesFor adds to them or replaces some to
// make the other kinds.
QVariantMap show(const QString& source, const QString& title, const QString& state)
{
    return {{QStringLiteral("action"), QStringLiteral("show")},
            {QStringLiteral("source"), source},
            {QStringLiteral("state"), state},
            {QStringLiteral("title"), title}};
}

// The order matters: main casts a number from 1 to 3 to get the kinds that are not valid, so valid
// must stay first. It also sets the order of the printed totals.
enum class Kind { valid, oversized, wrongTypes, tooManyKeys };
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::valid: return "valid";
    case Kind::oversized: return "oversized";
    case Kind::wrongTypes: return "wrong types";
    case Kind::tooManyKeys: return "too many keys";
    }
    return "";
}

// The source depends on the sender alone, so all signals of one sender count against the same
// name. The index varies the rest: a valid signal with index 27 has state "done" (27 % 5 = 2),
// title "Job 27" and key "k2" (27 % 25).
QVariantMap entriesFor(Kind kind, int sender, int index)
{
    static const QString states[] = {QStringLiteral("running"), QStringLiteral("waiting"), QStringLiteral("done"),
                                     QStringLiteral("failed"), QStringLiteral("info")};
    const QString source = QStringLiteral("flood-%1").arg(sender);
    const QString state = states[index % 5];
    switch (kind) {
    case Kind::valid: {
        QVariantMap entries = show(source, QStringLiteral("Job %1").arg(index % 40), state);
        entries.insert(QStringLiteral("key"), QStringLiteral("k%1").arg(index % 25));
        return entries;
    }
    case Kind::oversized: return show(source, QString(8192, QLatin1Char('x')), state);
    case Kind::wrongTypes: {
        QVariantMap entries = show(source, QStringLiteral("typed"), state);
        entries.insert(QStringLiteral("detail"), index);
        // Replaces the title set by show(), since inserting under an existing key overwrites its
        // value.
        entries.insert(QStringLiteral("title"), QVariantMap{{QStringLiteral("nested"), index}});
        return entries;
    }
    case Kind::tooManyKeys: {
        QVariantMap entries = show(source, QStringLiteral("keys"), state);
        // Together with the four entries from show() this makes 28 keys.
        for (int key = 0; key < 24; ++key)
            entries.insert(QStringLiteral("extra%1").arg(key), QStringLiteral("x"));
        return entries;
    }
    }
    return {};
}

// The largest number of times in `times` (sorted) that fall into one window of `window` seconds.
int mostInWindow(const std::vector<double>& times, double window)
{
    // Both ends only move forward, so one pass is enough, but the times must be in ascending
    // order. A window excludes its far end: for 0, 30 and 60 with a window of 60, the entry at 0
    // drops out when 60 is reached, and the result is 2. An empty list gives 0.
    int most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= window)
            ++first;
        most = std::max(most, int(last - first + 1));
    }
    return most;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Optional arguments are the application's path, the number of signals and the number of
    // senders. Text that is not a number converts to 0 and is then raised to 1.
    const QString brimvale = arguments.size() > 1
                                 ? arguments[1]
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/brimvale");
    const int signalCount = arguments.size() > 2 ? std::max(1, arguments[2].toInt()) : defaultSignals;
    const int senderCount = arguments.size() > 3 ? std::clamp(arguments[3].toInt(), 1, 64) : defaultSenders;

    // Declared before the process so that it is destroyed after it: the directory holds the
    // application's settings and log and is deleted with this object.
    QTemporaryDir home;
    QDir().mkpath(home.filePath(QStringLiteral("config/brimvale")));
    QFile defaults(home.filePath(QStringLiteral("config/brimvale/defaults.json")));
    if (!defaults.open(QIODevice::WriteOnly)
        || defaults.write(R"({"module.statusBoard.enabled": true, "statusBoard.acceptsStatuses": true})") < 0)
        return 1;
    // Closing flushes the settings to disk before the application is started.
    defaults.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without display variables and with the offscreen platform no window reaches a real desktop.
    // The XDG directories point into the temporary home, which keeps the user's own settings and
    // data out of the run.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.tessmerrow.brimvale.statusBoard=true"));
    // AppLog depends on this pattern: the seconds since process start, a bar, then the message.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process}|%{message}"));
    environment.insert(QStringLiteral("BRIMVALE_LOG_PRIVATE"), QStringLiteral("1"));

    const QString logPath = home.filePath(QStringLiteral("brimvale.log"));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setStandardErrorFile(logPath);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(brimvale, {});
    if (!app.waitForStarted(startTimeoutMilliseconds)) {
        std::fprintf(stderr, "Cannot start %s\n", qPrintable(brimvale));
        return 1;
    }
    AppLog log(logPath);
    // Asks politely first and kills only after the timeout. Each return from here on has to be
    // preceded by this call, or the application is left to the QProcess destructor.
    const auto stopApp = [&] {
        app.terminate();
        if (!app.waitForFinished(startTimeoutMilliseconds))
            app.kill();
    };
    // The bus does not keep signals for a later subscriber, so anything sent before the
    // application listens would be lost.
    if (!log.waitUntil([&] { return log.count(readyLine) > 0; }, startTimeoutMilliseconds)) {
        std::fputs("The application did not start listening.\n", stderr);
        stopApp();
        return 1;
    }
    const qint64 pid = app.processId();

    const QString busAddress = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    std::vector<QDBusConnection> senders;
    for (int index = 0; index < senderCount; ++index) {
        // Each connection needs its own name, because Qt hands back the existing connection when a
        // name is reused. Separate connections make the senders distinct clients on the bus.
        senders.push_back(QDBusConnection::connectToBus(busAddress, QStringLiteral("flood-sender-%1").arg(index)));
        if (!senders.back().isConnected()) {
            std::fputs("Cannot connect a sender to the session bus.\n", stderr);
            stopApp();
            return 1;
        }
    }

    // The baseline follows a first status and its peek: what showing any status costs once (code
    // paged in, fonts and caches filled) is start-up, not growth from the flood.
    senders.front().send(
        statusSignal(show(QStringLiteral("warm-up"), QStringLiteral("Warming up"), QStringLiteral("done"))));
    const QString warmUpStatus = QStringLiteral("Status from Command line \u00B7 warm-up: done");
    const QString warmUpPeek = QStringLiteral("Peek for Command line \u00B7 warm-up: done");
    if (!log.waitUntil([&] { return log.count(warmUpStatus) > 0 && log.count(warmUpPeek) > 0; },
                       startTimeoutMilliseconds)) {
        std::fputs("The application did not show the first status.\n", stderr);
        stopApp();
        return 1;
    }
    const double memoryBefore = residentMiB(pid).value_or(0);

    // First one sender alone, past its own limit; then all of them in turn, two fifths valid and
    // a fifth of each other kind.
    QMap<Kind, int> sent;
    QElapsedTimer sending;
    sending.start();
    // Twice the sender's limit, yet below the overall limit of 30, so the first sender can meet
    // its own limit before the joint one comes into play. A smaller signal count shortens the
    // burst and leaves nothing for the loop after it.
    const int burst = std::min(signalCount, 2 * senderLimit);
    for (int index = 0; index < burst; ++index) {
        senders.front().send(statusSignal(entriesFor(Kind::valid, 0, index)));
        ++sent[Kind::valid];
    }
    for (int index = 0; index < signalCount - burst; ++index) {
        const int sender = index % senderCount;
        // All senders send the same kind within a round. With 8 senders, index 19 is sender 3 in
        // round 2, and 2 % 5 - 1 = 1 selects oversized. Rounds 0 and 1 of each five are valid.
        const int round = index / senderCount;
        const Kind kind = round % 5 < 2 ? Kind::valid : static_cast<Kind>(round % 5 - 1);
        senders[std::size_t(sender)].send(statusSignal(entriesFor(kind, sender, round)));
        ++sent[kind];
    }
    // Each connection sends in order, so once the bus answers a call it has the signals too.
    for (QDBusConnection& sender : senders)
        sender.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
    // Taken after the pings, so it covers the bus receiving the signals and not just their
    // queueing in this process.
    const double sendSeconds = sending.elapsed() / 1000.0;

    const int validSent = sent.value(Kind::valid);
    // Only the valid signals set the target. A timeout does not end the run: the remaining figures
    // are still collected and printed, and the final check fails. The drain time uses the same
    // timer as the sending, so it starts at the first signal.
    const bool drained = log.waitUntil([&] { return log.count(answeredLine) >= validSent; }, drainTimeoutMilliseconds);
    const double drainSeconds = sending.elapsed() / 1000.0;
    const double memoryAfter = residentMiB(pid).value_or(0);

    // Sources other than the flood's may post only once the minute of the first admitted one
    // is over: all senders together are limited too.
    const auto statusPattern = QRegularExpression(QStringLiteral(R"(^Status from (.+): (\w+)$)"));
    // The warm-up status was awaited before the flood, so it is the one expected here. The -1
    // marks that no status was found, and then there is no wait.
    double firstAdmitted = -1;
    for (const LogLine& line : log.lines()) {
        if (statusPattern.match(line.message).hasMatch()) {
            firstAdmitted = line.time;
            break;
        }
    }
    // Log times count from the application's start, which this process's clock cannot be compared
    // with, so the newest line stands for now. It can only lag behind, which makes the wait
    // longer, not shorter. For a first status at 2 s and a last line at 12 s the wait is 2 + 60 +
    // 1 - 12 = 51 s.
    const auto latestTime = [&] { return log.lines().empty() ? 0 : log.lines().back().time; };
    double waited = 0;
    if (firstAdmitted >= 0) {
        const double appNow = latestTime();
        const double wait = std::max(0.0, firstAdmitted + rateWindow + 1 - appNow);
        print(QStringLiteral("Waiting %1 s for the rate window to pass…").arg(wait, 0, 'f', 1));
        // Output to a file or pipe is buffered, and without the flush the notice would appear only
        // after the long sleep.
        std::fflush(stdout);
        QThread::msleep(static_cast<unsigned long>(wait * 1000));
        waited = wait;
    }
    QElapsedTimer latency;
    latency.start();
    const QString finalLine = QStringLiteral("Status from Command line \u00B7 after-the-flood: done");
    senders.front().send(
        statusSignal(show(QStringLiteral("after-the-flood"), QStringLiteral("Still here"), QStringLiteral("done"))));
    // The log is polled every 20 ms, so the latency printed later is no finer than that.
    const bool finalShown = log.waitUntil([&] { return log.count(finalLine) > 0; }, startTimeoutMilliseconds);
    const double finalMilliseconds = latency.nsecsElapsed() / 1e6;
    // Must be read before the application stops, since its /proc entry goes away with it.
    const double memoryEnd = residentMiB(pid).value_or(0);
    stopApp();

    // What the log says the application did.
    QHash<QString, std::vector<double>> admittedBySender;
    QHash<QString, std::vector<double>> peeksBySender;
    std::vector<double> admitted;
    int largestBoard = 0;
    int droppedFromSender = 0;
    int droppedOverall = 0;
    const auto peekPattern = QRegularExpression(QStringLiteral(R"(^Peek for (.+): (\w+)$)"));
    const auto boardPattern = QRegularExpression(QStringLiteral(R"(^The board holds (\d+) of)"));
    // Read after the application has stopped, so its last lines are included. Lines are taken in
    // log order, which gives mostInWindow the ascending times it needs. The warm-up and the final
    // status are counted as well as the flood's.
    for (const LogLine& line : log.lines()) {
        if (const auto match = statusPattern.match(line.message); match.hasMatch()) {
            admittedBySender[match.captured(1)].push_back(line.time);
            admitted.push_back(line.time);
        } else if (const auto peek = peekPattern.match(line.message); peek.hasMatch()) {
            peeksBySender[peek.captured(1)].push_back(line.time);
        } else if (const auto board = boardPattern.match(line.message); board.hasMatch()) {
            largestBoard = std::max(largestBoard, board.captured(1).toInt());
        } else if (line.message.endsWith(QLatin1StringView(": too many updates overall"))) {
            ++droppedOverall;
        } else if (line.message.endsWith(QLatin1StringView(": too many updates"))) {
            ++droppedFromSender;
        }
    }
    int mostFromOneSender = 0;
    // Grouped by the source name in the log, not by connection: the warm-up and flood-0 share a
    // connection but are counted apart.
    for (const auto& times : std::as_const(admittedBySender))
        mostFromOneSender = std::max(mostFromOneSender, mostInWindow(times, rateWindow));
    int mostPeeksFromOneSender = 0;
    for (const auto& times : std::as_const(peeksBySender))
        mostPeeksFromOneSender = std::max(mostPeeksFromOneSender, mostInWindow(times, peekWindow));
    const int mostOverall = mostInWindow(admitted, rateWindow);
    const double growth = memoryEnd - memoryBefore;

    // The elapsed time is in whole milliseconds and can be 0 for a short run, so the divisor is
    // kept at 1 ms or more.
    print(QStringLiteral("Signals sent: %1 from %2 senders in %3 s (%4 per second)")
              .arg(signalCount)
              .arg(senderCount)
              .arg(sendSeconds, 0, 'f', 2)
              .arg(signalCount / std::max(sendSeconds, 1e-3), 0, 'f', 0));
    // Kinds that were not sent have no entry and are not listed, as in a run short enough to
    // consist of the burst alone.
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        print(QStringLiteral("  %1: %2").arg(QString::fromLatin1(kindName(it.key()))).arg(it.value()));
    print(QStringLiteral("All valid commands answered: %1, %2 s after the first signal")
              .arg(drained ? QStringLiteral("yes") : QStringLiteral("NO"))
              .arg(drainSeconds, 0, 'f', 2));
    print(QStringLiteral("Admitted: %1; dropped for the sender's limit: %2; dropped for the overall limit: %3")
              .arg(admitted.size())
              .arg(droppedFromSender)
              .arg(droppedOverall));
    print(QStringLiteral("Most admitted in one minute: %1 overall (limit %2), %3 from one sender (limit %4)")
              .arg(mostOverall)
              .arg(overallLimit)
              .arg(mostFromOneSender)
              .arg(senderLimit));
    print(QStringLiteral("Peeks: %1 in all; most from one sender in %2 s: %3 (limit 1)")
              .arg(std::accumulate(peeksBySender.cbegin(), peeksBySender.cend(), std::size_t(0),
                                   [](std::size_t sum, const auto& times) { return sum + times.size(); }))
              .arg(peekWindow)
              .arg(mostPeeksFromOneSender));
    print(QStringLiteral("Largest board: %1 rows (limit %2)").arg(largestBoard).arg(boardLimit));
    // A negative growth brings its own minus sign, so only the plus has to be added: "+3.2" or
    // "-0.4".
    print(QStringLiteral("Resident memory: %1 MiB before, %2 MiB after the flood, %3 MiB at the end (%4%5 MiB)")
              .arg(memoryBefore, 0, 'f', 1)
              .arg(memoryAfter, 0, 'f', 1)
              .arg(memoryEnd, 0, 'f', 1)
              .arg(growth >= 0 ? QStringLiteral("+") : QStringLiteral(""))
              .arg(growth, 0, 'f', 1));
    print(QStringLiteral("A new source after %1 s of waiting: %2 in %3 ms")
              .arg(waited, 0, 'f', 1)
              .arg(finalShown ? QStringLiteral("shown") : QStringLiteral("NOT SHOWN"))
              .arg(finalMilliseconds, 0, 'f', 1));

    // These conditions alone decide the exit code; the drop counts and times are just printed. The
    // limits are inclusive: 30 statuses admitted within a minute pass, 31 fail.
    const bool held = drained && finalShown && mostOverall <= overallLimit && mostFromOneSender <= senderLimit
                      && mostPeeksFromOneSender <= 1 && largestBoard <= boardLimit && growth <= memoryAllowanceMiB;
    print(held ? QStringLiteral("All checks held.") : QStringLiteral("A CHECK FAILED."));
    return held ? 0 : 1;
}
