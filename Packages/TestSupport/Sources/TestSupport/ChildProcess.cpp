/*
 * Maps names to helper functions in one process-wide table, filled by ChildEntry constructors and
 * searched when the test main hands over its arguments.
 */
#include "ChildProcess.h"

#include <cstdio>
#include <map>

namespace TestSupport {

namespace {

constexpr auto childFlag = "--child";

// Built on first use, so global ChildEntry objects can register in whatever order their source
// files are initialised.
std::map<QString, ChildEntry::Function>& entries()
{
    static std::map<QString, ChildEntry::Function> map;
    return map;
}

} // namespace

// A second entry with the same name replaces the first.
ChildEntry::ChildEntry(const char* name, Function function) { entries()[QString::fromUtf8(name)] = function; }

QStringList childArguments(const QString& name, const QStringList& arguments)
{
    return QStringList{QString::fromLatin1(childFlag), name} + arguments;
}

std::optional<int> runChildIfAsked(const QStringList& arguments)
{
    if (arguments.size() < 3 || arguments.at(1) != QLatin1String(childFlag))
        return std::nullopt;
    const auto entry = entries().find(arguments.at(2));
    if (entry == entries().end()) {
        std::fprintf(stderr, "no child entry named %s\n", qPrintable(arguments.at(2)));
        return 2;
    }
    return entry->second(arguments.mid(3));
}

} // namespace TestSupport
