/*
 * Picks the screens that get an island from the display mode, working out first the single screen
 * to fall back on.
 */
#include <NotchKit/Window/ScreenCandidate.h>

#include <algorithm>
#include <optional>

namespace NotchKit {

std::vector<DisplayID> ScreenCandidate::targets(NotchDisplayMode mode, const std::vector<ScreenCandidate>& candidates)
{
    const auto primary = std::find_if(candidates.begin(), candidates.end(), [](const auto& c) { return c.isPrimary; });
    std::vector<DisplayID> fallback;
    if (primary != candidates.end())
        fallback.push_back(primary->id);
    else if (!candidates.empty())
        fallback.push_back(candidates.front().id);

    std::vector<DisplayID> result;
    switch (mode) {
    case NotchDisplayMode::notchOnly:
        for (const ScreenCandidate& candidate : candidates) {
            if (candidate.hasNotch)
                result.push_back(candidate.id);
        }
        // With candidates 1 (primary) and 2 (with a notch) this gives only 2; if neither has a
        // notch it gives 1.
        return result.empty() ? fallback : result;
    case NotchDisplayMode::mainScreen: return fallback;
    case NotchDisplayMode::allScreens:
        for (const ScreenCandidate& candidate : candidates)
            result.push_back(candidate.id);
        return result;
    }
    // Reached only by a mode value outside the enumerators above.
    return fallback;
}

} // namespace NotchKit
