#include <App/StatusBoard/StatusCommandLineMode.h>

#include <App/StatusBoard/DBusStatusPoster.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace Brimvale::StatusCommandLineMode {

namespace {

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

// Scripts on a terminal see only the mode's own messages, not the library's diagnostics.
void dropLibraryMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

Environment Environment::live()
{
    // Connects only when a valid command needs the bus, so help and errors cost nothing.
    auto poster = std::make_shared<std::optional<DBusStatusPoster>>();
    auto connected = [poster]() -> const DBusStatusPoster& {
        if (!*poster)
            poster->emplace(QDBusConnection::sessionBus(), QCoreApplication::applicationPid());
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
    qInstallMessageHandler(dropLibraryMessages);
    std::exit(run(*arguments));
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
    environment.write(QCoreApplication::translate("StatusCommandLineMode",
                                                  "Brimvale is not running. Open it, then try again."),
                      Stream::standardError);
    return exitUnavailable;
}

} // namespace Brimvale::StatusCommandLineMode
