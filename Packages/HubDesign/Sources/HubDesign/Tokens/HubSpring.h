#pragma once

namespace HubDesign {

// A spring animation as a damped harmonic oscillator moving from 0 to 1: `response` is the
// undamped period in seconds, `dampingFraction` the damping ratio (below 1 it overshoots and
// rings, 1 and above it creeps in without passing 1).
struct HubSpring {
    double response = 0.0;
    double dampingFraction = 0.0;

    // How close to 1 counts as settled.
    static constexpr double settleTolerance = 0.001;
    // An undamped or barely damped spring never settles; animations driven by it stop here.
    static constexpr double maximumSettlingDuration = 10.0;

    // Progress `elapsed` seconds after the start: 0 at the start (and before it), tending to 1.
    // A spring without a positive response jumps straight to 1.
    double progress(double elapsed) const;
    // The time from which the progress stays within `settleTolerance` of 1, at most
    // `maximumSettlingDuration`. Animations ask on every frame, so the answers for the springs
    // last asked are kept.
    double settlingDuration() const;
    // How often this thread worked a settling duration out rather than reusing one.
    static int settlingDurationsComputed();

    friend constexpr bool operator==(const HubSpring&, const HubSpring&) = default;
};

} // namespace HubDesign
