/*
 * Checks that a folder name made from fuzzed text stays a single, visible path component, then
 * does the same call on rules read from JSON without checking the names.
 */
#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <ModuleScreenshots/Models/SortingRule.h>

namespace BrimvaleFuzz::ScreenshotNames {

// A sorting rule's folder name becomes a path component; the stored rules are JSON.
int fuzzOne(const uint8_t* data, size_t size)
{
    using ModuleScreenshots::SortingRule;
    FuzzInput input(data, size);
    SortingRule rule;
    rule.folderName = input.string();
    // No name is an accepted answer; only a returned one must meet the rules.
    if (const auto name = rule.safeFolderName()) {
        require(!name->isEmpty() && name->size() <= 60, "a folder name empty or too long");
        require(!name->contains(u'/') && !name->contains(QChar(0)), "a folder name holds a separator");
        require(*name != QStringLiteral(".") && *name != QStringLiteral("..") && !name->startsWith(u'.'),
                "a folder name that leaves its folder");
    }
    // Starts after the first zero byte, which ended the folder name.
    if (const auto rules = SortingRule::fromJson(input.rest())) {
        for (const SortingRule& stored : *rules)
            (void)stored.safeFolderName();
    }
    return 0;
}

} // namespace BrimvaleFuzz::ScreenshotNames
