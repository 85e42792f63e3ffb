#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

namespace BrimvaleFuzz::StatusCommandLine {

// argv after the program name, one 0x00-separated piece per argument.
int fuzzOne(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    std::vector<std::string> arguments;
    for (const QString& piece : input.strings())
        arguments.push_back(piece.toStdString());
    (void)ModuleStatusBoard::StatusCommandLine::parse(arguments);
    return 0;
}

} // namespace BrimvaleFuzz::StatusCommandLine
