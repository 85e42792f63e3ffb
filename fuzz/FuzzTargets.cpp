/*
 * Expands the target list into a table that can be searched by name, and holds the log silencing
 * and the abort behind require().
 */
#include "FuzzTargets.h"

#include <QLoggingCategory>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BrimvaleFuzz {

#define BRIMVALE_LIST_FUZZ_TARGET(Name) Target{#Name, &Name::fuzzOne},

std::span<const Target> allTargets()
{
    // Static, so the returned span and the pointers target() takes from it stay valid until the
    // program exits.
    static const auto targets = std::to_array<Target>({BRIMVALE_FUZZ_TARGETS(BRIMVALE_LIST_FUZZ_TARGET)});
    return targets;
}

const Target* target(const char* name)
{
    for (const Target& candidate : allTargets()) {
        if (std::strcmp(candidate.name, name) == 0)
            return &candidate;
    }
    return nullptr;
}

void quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace BrimvaleFuzz
