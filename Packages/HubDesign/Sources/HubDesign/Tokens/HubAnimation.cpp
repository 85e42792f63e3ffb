/*
 * Works out how far an animation has got after a given time. progress() takes off the delay and
 * folds a repeating run into a single pass, then passProgress() asks the spring or the timing
 * curve. Bezier easing first solves for the curve parameter whose x is the time fraction and then
 * reads y there. The functions here keep no state, so times may be asked for in any order.
 */
#include <HubDesign/Tokens/HubAnimation.h>

#include <algorithm>
#include <cmath>

namespace HubDesign {

namespace {

struct ControlPoints {
    double x1, y1, x2, y2;
};

ControlPoints controlPoints(HubEasing easing)
{
    switch (easing) {
    case HubEasing::easeIn: return {0.42, 0.0, 1.0, 1.0};
    case HubEasing::easeOut: return {0.0, 0.0, 0.58, 1.0};
    case HubEasing::easeInOut: return {0.42, 0.0, 0.58, 1.0};
    case HubEasing::linear: break;
    }
    return {0.0, 0.0, 1.0, 1.0};
}

// One coordinate of a bezier from (0, 0) to (1, 1) with inner control values a and b.
double bezier(double a, double b, double s)
{
    const double inverse = 1.0 - s;
    return 3.0 * inverse * inverse * s * a + 3.0 * inverse * s * s * b + s * s * s;
}

// Derivative of bezier() with respect to s, the divisor of the Newton step.
double bezierSlope(double a, double b, double s)
{
    const double inverse = 1.0 - s;
    return 3.0 * inverse * inverse * a + 6.0 * inverse * s * (b - a) + 3.0 * s * s * (1.0 - b);
}

// The curve parameter whose x is `x`. Newton converges in a few steps where the slope is
// healthy; bisection finishes the flat stretches near the ends. x(s) is monotone here.
double parameterForX(const ControlPoints& points, double x)
{
    double s = x;
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(points.x1, points.x2, s) - x;
        if (std::abs(error) < 1e-9)
            return s;
        const double slope = bezierSlope(points.x1, points.x2, s);
        // Dividing by a slope this small would throw s far off. It happens at the start of easeOut
        // and the end of easeIn, where the slope of x is 0.
        if (std::abs(slope) < 1e-6)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0.0;
    double high = 1.0;
    // Restarts from x with the full bracket, since Newton may have stopped anywhere.
    s = x;
    for (int step = 0; step < 60; ++step) {
        const double value = bezier(points.x1, points.x2, s);
        if (std::abs(value - x) < 1e-9)
            break;
        (value < x ? low : high) = s;
        s = (low + high) / 2.0;
    }
    return s;
}

double passProgress(const HubAnimation& animation, double elapsed)
{
    if (const auto* spring = std::get_if<HubSpring>(&animation.curve))
        return spring->progress(elapsed);
    const auto& timing = std::get<HubTimingCurve>(animation.curve);
    // The negated comparison also sends NaN to 0.
    if (!(elapsed > 0.0))
        return 0.0;
    // A zero, negative or NaN duration jumps straight to the end and never reaches the division
    // below.
    if (!(timing.duration > 0.0) || elapsed >= timing.duration)
        return 1.0;
    return easedFraction(timing.easing, elapsed / timing.duration);
}

} // namespace

double easedFraction(HubEasing easing, double fraction)
{
    if (!(fraction > 0.0))
        return 0.0;
    if (fraction >= 1.0)
        return 1.0;
    if (easing == HubEasing::linear)
        return fraction;
    const ControlPoints points = controlPoints(easing);
    return bezier(points.y1, points.y2, parameterForX(points, fraction));
}

double HubAnimation::passDuration() const
{
    if (const auto* spring = std::get_if<HubSpring>(&curve))
        return spring->settlingDuration();
    const double duration = std::get<HubTimingCurve>(curve).duration;
    return duration > 0.0 ? duration : 0.0;
}

std::optional<double> HubAnimation::totalDuration() const
{
    if (repeat)
        return std::nullopt;
    // A negative delay counts as none, here as in progress().
    return std::max(delay, 0.0) + passDuration();
}

double HubAnimation::progress(double elapsed) const
{
    const double running = elapsed - std::max(delay, 0.0);
    if (!(running > 0.0))
        return 0.0;
    if (!repeat)
        return passProgress(*this, running);

    // A pass without length cannot be divided into; the repeat then rests at its end value.
    const double pass = passDuration();
    if (!(pass > 0.0))
        return 1.0;
    // With 1.2 second passes that autoreverse, 1.5 seconds gives completed = 1 and within = 0.3,
    // so the curve is read backwards at 0.9.
    const double completed = std::floor(running / pass);
    const double within = running - completed * pass;
    const bool backwards = repeat->autoreverses && std::fmod(completed, 2.0) == 1.0;
    return passProgress(*this, backwards ? pass - within : within);
}

} // namespace HubDesign
