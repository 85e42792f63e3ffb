#include <HubDesign/Tokens/HubMotion.h>

namespace HubDesign::HubMotion {

HubAnimation resolved(const HubAnimation& animation, bool reduceMotion) { return reduceMotion ? reduced : animation; }

const std::array<EqualizerRhythm, 4>& equalizerRhythm()
{
    // The durations differ, so bars started together drift out of step.
    static const std::array<EqualizerRhythm, 4> rhythms{{
        {{0.35, 0.95, 0.5, 0.8, 0.35}, 1.1},
        {{0.8, 0.4, 1.0, 0.55, 0.8}, 0.86},
        {{0.5, 0.75, 0.3, 0.9, 0.5}, 1.24},
        {{0.3, 0.6, 0.45, 0.7, 0.3}, 0.96},
    }};
    return rhythms;
}

} // namespace HubDesign::HubMotion
