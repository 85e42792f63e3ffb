#include <ModuleStatusBoard/CommandLine/StatusCommandLineError.h>

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <QCoreApplication>

namespace ModuleStatusBoard {

QString StatusCommandLineError::message() const
{
    switch (kind) {
    case Kind::unknownFlag:
        return QCoreApplication::translate("StatusCommandLine",
                                           "Unknown option: %1. Run with --help to see the options.")
            .arg(argument);
    case Kind::unexpectedArgument:
        return QCoreApplication::translate(
                   "StatusCommandLine",
                   "Unexpected argument: %1. Put text with spaces in quotes, such as --title \"Tests passed\".")
            .arg(argument);
    case Kind::missingValue:
        return QCoreApplication::translate("StatusCommandLine", "%1 needs a value.").arg(argument);
    case Kind::duplicateFlag:
        return QCoreApplication::translate("StatusCommandLine", "%1 is given more than once.").arg(argument);
    case Kind::missingFlag:
        return QCoreApplication::translate("StatusCommandLine", "%1 is required.").arg(argument);
    case Kind::emptyValue:
        return QCoreApplication::translate("StatusCommandLine", "%1 cannot be empty.").arg(argument);
    case Kind::invalidState:
        return QCoreApplication::translate("StatusCommandLine",
                                           "Unknown state: %1. Use one of: running, waiting, done, failed, info.")
            .arg(argument);
    case Kind::notAllowedWithClear:
        return QCoreApplication::translate("StatusCommandLine", "%1 cannot be used with --clear.").arg(argument);
    case Kind::helpRequested:
        return StatusCommandLine::usage();
    case Kind::missingArguments:
        return QCoreApplication::translate(
            "StatusCommandLine", "Nothing to show. Give --source, --state and --title, or run with --help.");
    }
    return {};
}

} // namespace ModuleStatusBoard
