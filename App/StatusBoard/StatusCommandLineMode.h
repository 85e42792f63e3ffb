#pragma once

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `brimvale status …`: parse, post at most once to the running application, write at most once,
// exit. Runs before anything of the application is loaded and needs neither a display nor Qt.
namespace Brimvale::StatusCommandLineMode {

inline constexpr int exitSuccess = 0;
inline constexpr int exitUsage = 64;       // wrong arguments
inline constexpr int exitUnavailable = 69; // the application is not running

enum class Stream { standardOutput, standardError };

struct Environment {
    std::function<bool()> isAppRunning;
    // True once the running application's bus has the command.
    std::function<bool(const ModuleStatusBoard::StatusCommandLine::Command&)> post;
    std::function<void(std::string_view text, Stream stream)> write;

    // A private connection to the session bus (made on first use) and the process's own output
    // streams.
    static Environment live();
};

// The arguments after `status` when the process was started in this mode, else none.
std::optional<std::vector<std::string>> requestedArguments(const std::vector<std::string>& processArguments);

// In this mode it ends the process with the mode's exit code, within 5 s whatever the bus does
// (past that: not running); otherwise it returns at once. Bytes that are no UTF-8 become U+FFFD.
void runIfRequested(int argc, char** argv);

// Runs the mode on the arguments after `status` and gives the exit code.
int run(const std::vector<std::string>& arguments, const Environment& environment = Environment::live());

// "Brimvale is not running. Open it, then try again." in the command line's language.
std::string notRunningMessage();

} // namespace Brimvale::StatusCommandLineMode
