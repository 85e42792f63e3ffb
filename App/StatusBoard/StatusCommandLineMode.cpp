#include <App/StatusBoard/StatusCommandLineMode.h>

#include <App/StatusBoard/DBusStatusPoster.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace Brimvale::StatusCommandLineMode {

namespace {

// The whole run, bus connect included, ends within this, so a bus that takes the connection and
// never answers cannot hang a script.
constexpr std::chrono::seconds runDeadline{5};

// A private connection's name, apart from the library's shared session connection.
constexpr QLatin1StringView connectionName{"brimvale-status"};

QString notRunningMessage()
{
    return QCoreApplication::translate("StatusCommandLineMode", "Brimvale is not running. Open it, then try again.");
}

// One write of the whole text (continued only if the kernel takes part of it), so lines
// from several scripts sharing a terminal never interleave.
void writeLine(const QString& text, Stream stream)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    const int descriptor = stream == Stream::standardOutput ? STDOUT_FILENO : STDERR_FILENO;
    const char* data = bytes.constData();
    qsizetype remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        remaining -= written;
    }
}

// Messages the bus library prints on its own in this mode that tell a script's user nothing.
bool isLibraryNoise(const QString& message)
{
    // Printed now and then by the library's bus thread when a connection fails before any
    // application object exists (seen on a loaded machine); the mode's answer says all there is.
    return message.startsWith(QLatin1StringView("Trying to construct an instance of an invalid type"));
}

// Everything else reaches standard error, one write a message, so it never splits the answer.
void writeLibraryMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isLibraryNoise(message))
        return;
    writeLine(qFormatLogMessage(type, context, message), Stream::standardError);
}

// Bounds the whole run. libdbus waits for a bus's greeting without any limit, and no Qt timeout
// covers the connect, so nothing on the thread that connects can be trusted to return. A thread
// that only sleeps until the deadline, then gives the not-running answer and ends the process, is
// bounded whatever the bus does; a Qt timer would need the event loop of the blocked thread.
class RunDeadline {
public:
    // Starts the clock; the answer is prepared now, so the deadline's thread only writes.
    void arm(std::chrono::steady_clock::duration limit)
    {
        std::thread([this, answer = notRunningMessage(), limit] {
            std::this_thread::sleep_for(limit);
            // Kept until the process ends, so the mode can never answer after this.
            m_mutex.lock();
            if (m_settled) {
                m_mutex.unlock();
                return;
            }
            writeLine(answer, Stream::standardError);
            ::_exit(exitUnavailable);
        }).detach();
    }

    // Takes the process's one answer for the mode, before it writes or exits. When the deadline
    // has answered already, this waits for the deadline's exit.
    void settle()
    {
        const std::lock_guard lock(m_mutex);
        m_settled = true;
    }

private:
    std::mutex m_mutex;
    bool m_settled = false;
};

} // namespace

Environment Environment::live()
{
    // Connects only when a valid command needs the bus, so help and errors cost nothing. A private
    // connection, which the library allows before any application object exists.
    auto poster = std::make_shared<std::optional<DBusStatusPoster>>();
    auto connected = [poster]() -> const DBusStatusPoster& {
        if (!*poster)
            poster->emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString(connectionName)),
                            QCoreApplication::applicationPid());
        return **poster;
    };
    return {
        .isAppRunning = [connected] { return connected().isAppRunning(); },
        .post = [connected](const ModuleStatusBoard::StatusCommand& command) { return connected().post(command); },
        .write = writeLine,
    };
}

std::optional<QStringList> requestedArguments(const QStringList& processArguments)
{
    if (processArguments.size() < 2 || processArguments[1] != QLatin1StringView("status"))
        return std::nullopt;
    return processArguments.sliced(2);
}

void runIfRequested(const QStringList& processArguments)
{
    const std::optional<QStringList> arguments = requestedArguments(processArguments);
    if (!arguments)
        return;
    qInstallMessageHandler(writeLibraryMessage);
    // Static: the deadline's thread may still refer to it while the process ends.
    static RunDeadline deadline;
    deadline.arm(runDeadline);

    Environment environment = Environment::live();
    environment.write = [write = std::move(environment.write)](const QString& text, Stream stream) {
        deadline.settle();
        write(text, stream);
    };
    const int code = run(*arguments, environment);
    deadline.settle();
    // The answer has been written unbuffered; ending here waits on no teardown of a bus connection.
    ::_exit(code);
}

void runIfRequested(int argc, char** argv)
{
    if (argc < 2 || qstrcmp(argv[1], "status") != 0)
        return;
    QStringList arguments;
    arguments.reserve(argc);
    // Bytes that are no UTF-8 become U+FFFD: the bus carries only valid text.
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromUtf8(argv[index]);
    runIfRequested(arguments);
}

int run(const QStringList& arguments, const Environment& environment)
{
    using ModuleStatusBoard::StatusCommandLineError;
    const auto command = ModuleStatusBoard::StatusCommandLine::parse(arguments);
    if (!command) {
        if (command.error().kind == StatusCommandLineError::Kind::helpRequested) {
            environment.write(command.error().message(), Stream::standardOutput);
            return exitSuccess;
        }
        environment.write(command.error().message(), Stream::standardError);
        return exitUsage;
    }
    // A send that fails after the check is reported like an absent application: exit 0 must
    // mean the status was handed over.
    if (environment.isAppRunning() && environment.post(*command))
        return exitSuccess;
    environment.write(notRunningMessage(), Stream::standardError);
    return exitUnavailable;
}

} // namespace Brimvale::StatusCommandLineMode
