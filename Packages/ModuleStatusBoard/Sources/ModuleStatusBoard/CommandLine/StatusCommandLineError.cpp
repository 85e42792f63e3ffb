/*
 * Turns a command-line error into the text shown to the user. The kind selects an English source
 * text, which is translated first and then given the argument; a request for help returns the
 * usage text instead.
 */
#include <ModuleStatusBoard/CommandLine/StatusCommandLineError.h>

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>
#include <ModuleStatusBoard/CommandLine/StatusCommandLineCatalogue.h>

namespace ModuleStatusBoard {

namespace {

namespace Catalogue = StatusCommandLineCatalogue;

// The lookup has to come before the argument is put in, since the catalogue is searched for the
// text with its "%1". The context given here must equal the one in the QT_TRANSLATE_NOOP marks
// below.
std::string text(const char* source, const std::string& argument, Catalogue::Language language)
{
    return Catalogue::withArgument(Catalogue::lookUp("StatusCommandLine", source, language), argument);
}

} // namespace

std::string StatusCommandLineError::message(Catalogue::Language language) const
{
    switch (kind) {
    case Kind::unknownFlag:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "Unknown option: %1. Run with --help to see the options."),
                    argument, language);
    case Kind::unexpectedArgument:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "Unexpected argument: %1. Put text with spaces in quotes, "
                                                           "such as --title \"Tests passed\"."),
                    argument, language);
    case Kind::missingValue:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "%1 needs a value."), argument, language);
    case Kind::duplicateFlag:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "%1 is given more than once."), argument, language);
    case Kind::missingFlag: return text(QT_TRANSLATE_NOOP("StatusCommandLine", "%1 is required."), argument, language);
    case Kind::emptyValue:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "%1 cannot be empty."), argument, language);
    // The states are written out in the sentence, not taken from stateNames, so a change to the
    // states must be made here and in the translation too.
    case Kind::invalidState:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine",
                                      "Unknown state: %1. Use one of: running, waiting, done, failed, info."),
                    argument, language);
    case Kind::notAllowedWithClear:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine", "%1 cannot be used with --clear."), argument, language);
    case Kind::helpRequested: return StatusCommandLine::usage(language);
    // This text has no "%1", so the empty argument leaves it unchanged.
    case Kind::missingArguments:
        return text(QT_TRANSLATE_NOOP("StatusCommandLine",
                                      "Nothing to show. Give --source, --state and --title, or run with --help."),
                    {}, language);
    }
    // Reached only when `kind` holds none of the listed values; every case above returns.
    return {};
}

} // namespace ModuleStatusBoard
