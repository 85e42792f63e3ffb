#pragma once

#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// `brimvale status …`: parse, post at most once to the running application, write at most once,
// exit. Runs before any application object exists and needs neither a display nor settings.
namespace Brimvale::StatusCommandLineMode {

inline constexpr int exitSuccess = 0;
inline constexpr int exitUsage = 64;       // wrong arguments
inline constexpr int exitUnavailable = 69; // the application is not running

enum class Stream { standardOutput, standardError };

struct Environment {
    std::function<bool()> isAppRunning;
    // True once the running application's bus has the command.
    std::function<bool(const ModuleStatusBoard::StatusCommand&)> post;
    std::function<void(const QString& text, Stream stream)> write;

    // A private connection to the session bus (made on first use) and the process's own output
    // streams.
    static Environment live();
};

// The arguments after `status` when the process was started in this mode, else none.
std::optional<QStringList> requestedArguments(const QStringList& processArguments);

// Takes the full argument list, program path first. In this mode it ends the process with the
// mode's exit code, within 5 s whatever the bus does (past that: not running); otherwise it
// returns at once.
void runIfRequested(const QStringList& processArguments);
void runIfRequested(int argc, char** argv);

// Runs the mode on the arguments after `status` and gives the exit code.
int run(const QStringList& arguments, const Environment& environment = Environment::live());

} // namespace Brimvale::StatusCommandLineMode
