#pragma once

#include <ModuleStatusBoard/CommandLine/StatusCommandLineCatalogue.h>

#include <string>

namespace ModuleStatusBoard {

// Why the arguments after `status` make no command; `helpRequested` is the one that is no mistake.
struct StatusCommandLineError {
    enum class Kind {
        unknownFlag,         // argument: as typed
        unexpectedArgument,  // argument: as typed
        missingValue,        // argument: the flag
        duplicateFlag,       // argument: the flag, or "--clear"
        missingFlag,         // argument: the flag
        emptyValue,          // argument: the flag
        invalidState,        // argument: the state value as typed
        notAllowedWithClear, // argument: the flag
        helpRequested,
        missingArguments,
    };

    Kind kind = Kind::missingArguments;
    std::string argument;

    // The user text: the usage text for `helpRequested`.
    std::string
    message(StatusCommandLineCatalogue::Language language = StatusCommandLineCatalogue::currentLanguage()) const;

    friend bool operator==(const StatusCommandLineError&, const StatusCommandLineError&) = default;
};

} // namespace ModuleStatusBoard
