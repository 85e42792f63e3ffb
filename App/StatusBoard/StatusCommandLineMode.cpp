#include <App/StatusBoard/StatusCommandLineMode.h>

#include <App/StatusBoard/DBusStatusPoster.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLineCatalogue.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace Brimvale::StatusCommandLineMode {

namespace {

namespace Catalogue = ModuleStatusBoard::StatusCommandLineCatalogue;

// The whole run, bus connect included, ends within this, so a bus that takes the connection and
// never answers cannot hang a script.
constexpr std::chrono::seconds runDeadline{5};

// One write of the whole text (continued only if the kernel takes part of it), so lines
// from several scripts sharing a terminal never interleave.
void writeLine(std::string_view text, Stream stream)
{
    std::string bytes(text);
    if (!bytes.ends_with('\n'))
        bytes += '\n';
    const int descriptor = stream == Stream::standardOutput ? STDOUT_FILENO : STDERR_FILENO;
    const char* data = bytes.data();
    size_t remaining = bytes.size();
    while (remaining > 0) {
        const ssize_t written = ::write(descriptor, data, remaining);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        remaining -= size_t(written);
    }
}

// Bounds the whole run. libdbus waits for a bus's greeting without any limit, so nothing on the
// thread that connects can be trusted to return. A thread that only sleeps until the deadline,
// then gives the not-running answer and ends the process, is bounded whatever the bus does.
class RunDeadline {
public:
    void arm(std::chrono::steady_clock::duration limit)
    {
        std::thread([this, limit] {
            std::this_thread::sleep_for(limit);
            // Kept until the process ends, so the mode can never answer after this.
            m_mutex.lock();
            if (m_settled) {
                m_mutex.unlock();
                return;
            }
            writeLine(notRunningMessage(), Stream::standardError);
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

std::string notRunningMessage()
{
    static constexpr const char* text = QT_TRANSLATE_NOOP("StatusCommandLineMode",
                                                          "Brimvale is not running. Open it, then try again.");
    return std::string(Catalogue::lookUp("StatusCommandLineMode", text, Catalogue::currentLanguage()));
}

Environment Environment::live()
{
    // Connects only when a valid command needs the bus, so help and errors cost nothing.
    auto poster = std::make_shared<std::optional<DBusStatusPoster>>();
    auto connected = [poster]() -> const DBusStatusPoster& {
        if (!*poster)
            poster->emplace(DBusStatusPoster::connect({}, ::getpid()));
        return **poster;
    };
    return {
        .isAppRunning = [connected] { return connected().isAppRunning(); },
        .post = [connected](
                    const ModuleStatusBoard::StatusCommandLine::Command& command) { return connected().post(command); },
        .write = writeLine,
    };
}

std::optional<std::vector<std::string>> requestedArguments(const std::vector<std::string>& processArguments)
{
    if (processArguments.size() < 2 || processArguments[1] != "status")
        return std::nullopt;
    return std::vector<std::string>(processArguments.begin() + 2, processArguments.end());
}

void runIfRequested(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "status") != 0)
        return;
    std::vector<std::string> arguments;
    arguments.reserve(size_t(argc - 2));
    for (int index = 2; index < argc; ++index)
        arguments.push_back(ModuleStatusBoard::StatusCommandLine::validUtf8(argv[index]));

    // Static: the deadline's thread may still refer to it while the process ends.
    static RunDeadline deadline;
    deadline.arm(runDeadline);

    Environment environment = Environment::live();
    environment.write = [write = std::move(environment.write)](std::string_view text, Stream stream) {
        deadline.settle();
        write(text, stream);
    };
    const int code = run(arguments, environment);
    deadline.settle();
    // The answer has been written unbuffered; ending here waits on no teardown of a bus connection.
    ::_exit(code);
}

int run(const std::vector<std::string>& arguments, const Environment& environment)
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
