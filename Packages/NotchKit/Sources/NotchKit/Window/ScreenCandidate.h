#pragma once

#include <NotchKit/State/NotchDisplayMode.h>
#include <NotchKit/Window/FullscreenDetector.h>

#include <vector>

namespace NotchKit {

// One screen as the choice of island screens sees it.
struct ScreenCandidate {
    DisplayID id = 0;
    bool hasNotch = false;
    bool isPrimary = false;

    // The screens that get an island, in candidate order. Where no screen has a housing, or only
    // the main one is wanted, that is the primary screen, else the first; none for no candidates.
    static std::vector<DisplayID> targets(NotchDisplayMode mode, const std::vector<ScreenCandidate>& candidates);

    friend bool operator==(const ScreenCandidate&, const ScreenCandidate&) = default;
};

} // namespace NotchKit
