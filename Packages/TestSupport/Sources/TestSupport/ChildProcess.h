#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace TestSupport {

// A helper process a test starts from its own executable. The test main runs the named entry
// instead of the tests when started as `<test executable> --child <name> [arguments...]`, so
// helpers never show up as tests.
//
//     const TestSupport::ChildEntry writer("json-defaults-writer", [](const QStringList& args) { ... });
//     process.start(QCoreApplication::applicationFilePath(), TestSupport::childArguments("json-defaults-writer",
//     {path}));
class ChildEntry {
public:
    using Function = int (*)(const QStringList& arguments);
    ChildEntry(const char* name, Function function);
};

QStringList childArguments(const QString& name, const QStringList& arguments = {});

// For the test main: the entry's exit code when `arguments` ask for a child, otherwise none.
std::optional<int> runChildIfAsked(const QStringList& arguments);

} // namespace TestSupport
