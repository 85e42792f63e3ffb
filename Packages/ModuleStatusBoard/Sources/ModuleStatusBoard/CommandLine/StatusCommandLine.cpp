#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>

#include <ModuleStatusBoard/Models/StatusSanitizer.h>

#include <QCoreApplication>

#include <map>

namespace ModuleStatusBoard::StatusCommandLine {

namespace {

using Error = StatusCommandLineError;
using Kind = StatusCommandLineError::Kind;

std::unexpected<Error> failure(Kind kind, QString argument = {})
{
    return std::unexpected(Error{kind, std::move(argument)});
}

// The same test the application's cleaning would make, at the widest limit a flag has.
bool isBlank(const QString& value)
{
    return StatusSanitizer::cleanText(value, StatusSanitizer::keyLimit).isEmpty();
}

std::optional<QString> nonBlank(const std::optional<QString>& value)
{
    if (value && !isBlank(*value))
        return value;
    return std::nullopt;
}

// "--name=value" splits at the first "="; anything else is all name.
QStringView nameOf(const QString& argument)
{
    if (argument.startsWith(QLatin1String("--"))) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals >= 0)
            return QStringView(argument).first(equals);
    }
    return argument;
}

bool namesAnOption(QStringView name)
{
    return flagFromString(name) || name == clearSwitch || helpFlags().contains(name.toString());
}

} // namespace

QString toString(Flag flag)
{
    switch (flag) {
    case Flag::source: return QStringLiteral("--source");
    case Flag::state: return QStringLiteral("--state");
    case Flag::title: return QStringLiteral("--title");
    case Flag::detail: return QStringLiteral("--detail");
    case Flag::key: return QStringLiteral("--key");
    }
    return {};
}

std::optional<Flag> flagFromString(QStringView raw)
{
    for (Flag flag : allFlags) {
        if (toString(flag) == raw)
            return flag;
    }
    return std::nullopt;
}

const QSet<QString>& helpFlags()
{
    static const QSet<QString> flags{QStringLiteral("--help"), QStringLiteral("-h")};
    return flags;
}

std::expected<StatusCommand, StatusCommandLineError> parse(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return failure(Kind::missingArguments);
    for (const QString& argument : arguments) {
        if (helpFlags().contains(argument))
            return failure(Kind::helpRequested);
    }

    std::map<Flag, QString> values;
    bool clearing = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (!argument.startsWith(QLatin1Char('-')))
            return failure(Kind::unexpectedArgument, argument);

        const QStringView name = nameOf(argument);
        const bool hasInlineValue = name.size() != argument.size();
        if (name == clearSwitch && !hasInlineValue) {
            if (clearing)
                return failure(Kind::duplicateFlag, QString(clearSwitch));
            clearing = true;
            continue;
        }
        const std::optional<Flag> flag = flagFromString(name);
        if (!flag)
            return failure(Kind::unknownFlag, argument);
        if (values.contains(*flag))
            return failure(Kind::duplicateFlag, toString(*flag));
        if (hasInlineValue) {
            values[*flag] = argument.sliced(name.size() + 1);
            continue;
        }
        // The value may begin with "-" (a negative number), but never names an option.
        if (index + 1 == arguments.size() || namesAnOption(nameOf(arguments[index + 1])))
            return failure(Kind::missingValue, toString(*flag));
        values[*flag] = arguments[++index];
    }

    const auto valueOf = [&](Flag flag) -> std::optional<QString> {
        const auto found = values.find(flag);
        return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
    };

    if (clearing) {
        for (Flag flag : {Flag::state, Flag::title, Flag::detail}) {
            if (values.contains(flag))
                return failure(Kind::notAllowedWithClear, toString(flag));
        }
        return StatusCommand::clear(nonBlank(valueOf(Flag::source)), nonBlank(valueOf(Flag::key)));
    }

    for (Flag flag : {Flag::source, Flag::state, Flag::title}) {
        if (!values.contains(flag))
            return failure(Kind::missingFlag, toString(flag));
    }
    const QString& stateValue = values[Flag::state];
    const std::optional<StatusUpdate::State> state = statusStateFromString(stateValue.toLower());
    if (!state)
        return failure(Kind::invalidState, stateValue);
    if (isBlank(values[Flag::source]))
        return failure(Kind::emptyValue, toString(Flag::source));
    if (isBlank(values[Flag::title]))
        return failure(Kind::emptyValue, toString(Flag::title));
    return StatusCommand::show(StatusUpdate{values[Flag::source], values[Flag::title],
                                            nonBlank(valueOf(Flag::detail)), *state,
                                            nonBlank(valueOf(Flag::key))});
}

const QString& usage()
{
    static const QString text = [] {
        QStringList names;
        for (StatusUpdate::State state : allStatusStates)
            names << toString(state);
        return QStringList{
            QCoreApplication::translate("StatusCommandLine", "Shows a short status in Brimvale."),
            QString(),
            QCoreApplication::translate("StatusCommandLine", "Usage:"),
            QStringLiteral("  Brimvale status --source <text> --state <%1> --title <text> "
                           "[--detail <text>] [--key <text>]")
                .arg(names.join(QLatin1Char('|'))),
            QStringLiteral("  Brimvale status --clear [--source <text>] [--key <text>]"),
            QStringLiteral("  Brimvale status --help"),
            QString(),
            QCoreApplication::translate(
                "StatusCommandLine",
                "Statuses with the same source and key replace each other; without a key, the same title does."),
            QCoreApplication::translate(
                "StatusCommandLine",
                "Brimvale must be running, with “Accept statuses from automation and the command line” "
                "turned on in its Status Board settings."),
        }
            .join(QLatin1Char('\n'));
    }();
    return text;
}

} // namespace ModuleStatusBoard::StatusCommandLine
