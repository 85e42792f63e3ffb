#pragma once

#include <HubDesign/Tokens/HubSpring.h>

#include <optional>
#include <variant>

namespace HubDesign {

// The standard cubic-bezier timing curves: easeIn (0.42, 0, 1, 1), easeOut (0, 0, 0.58, 1),
// easeInOut (0.42, 0, 0.58, 1).
enum class HubEasing { easeInOut, easeIn, easeOut, linear };

struct HubTimingCurve {
    HubEasing easing = HubEasing::easeInOut;
    double duration = 0.0;

    friend constexpr bool operator==(const HubTimingCurve&, const HubTimingCurve&) = default;
};

struct HubRepeat {
    // Every other pass runs backwards, so the value swings instead of jumping back.
    bool autoreverses = false;

    friend constexpr bool operator==(const HubRepeat&, const HubRepeat&) = default;
};

// One animation curve as the views run it: a spring or a timing curve, optionally delayed and
// repeated forever. Views drive their own animations with `progress` and `totalDuration`.
struct HubAnimation {
    std::variant<HubSpring, HubTimingCurve> curve;
    double delay = 0.0;
    std::optional<HubRepeat> repeat;

    static constexpr HubAnimation spring(double response, double dampingFraction)
    {
        return {HubSpring{response, dampingFraction}, 0.0, std::nullopt};
    }
    static constexpr HubAnimation timing(HubEasing easing, double duration)
    {
        return {HubTimingCurve{easing, duration}, 0.0, std::nullopt};
    }
    static constexpr HubAnimation easeInOut(double duration) { return timing(HubEasing::easeInOut, duration); }
    static constexpr HubAnimation easeIn(double duration) { return timing(HubEasing::easeIn, duration); }
    static constexpr HubAnimation easeOut(double duration) { return timing(HubEasing::easeOut, duration); }
    static constexpr HubAnimation linear(double duration) { return timing(HubEasing::linear, duration); }

    constexpr HubAnimation delayed(double seconds) const
    {
        HubAnimation animation = *this;
        animation.delay = seconds;
        return animation;
    }
    constexpr HubAnimation repeatForever(bool autoreverses) const
    {
        HubAnimation animation = *this;
        animation.repeat = HubRepeat{autoreverses};
        return animation;
    }

    // Progress `elapsed` seconds after the animation was started (the delay included): 0 before
    // and at the start, 1 at the end of a pass; a spring may pass 1 on its way.
    double progress(double elapsed) const;
    // Length of one pass without the delay; a spring's pass ends when it has settled.
    double passDuration() const;
    // Delay plus one pass, or none when the animation repeats forever.
    std::optional<double> totalDuration() const;

    friend constexpr bool operator==(const HubAnimation&, const HubAnimation&) = default;
};

// Eased fraction of a timing curve for a linear fraction of its time, both in 0...1.
double easedFraction(HubEasing easing, double fraction);

} // namespace HubDesign
