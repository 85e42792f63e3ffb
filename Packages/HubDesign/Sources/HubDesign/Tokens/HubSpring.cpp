#include <HubDesign/Tokens/HubSpring.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace HubDesign {

namespace {

// Close enough to 1 that the underdamped form would divide by a vanishing damped frequency.
constexpr double criticalBand = 1e-6;

bool isInstant(const HubSpring& spring)
{
    return !(spring.response > 0.0) || !std::isfinite(spring.response);
}

double dampingOf(const HubSpring& spring)
{
    // Negative damping would grow without bound; NaN reads as undamped.
    return spring.dampingFraction > 0.0 ? spring.dampingFraction : 0.0;
}

bool isOutside(const HubSpring& spring, double elapsed)
{
    return std::abs(spring.progress(elapsed) - 1.0) > HubSpring::settleTolerance;
}

// First time in [low, high] from which the progress is inside the band, given that it is
// outside at `low` and inside at `high` and crosses the band's edge once in between.
double bisectSettle(const HubSpring& spring, double low, double high)
{
    for (int step = 0; step < 60 && high - low > 1e-9; ++step) {
        const double middle = (low + high) / 2.0;
        (isOutside(spring, middle) ? low : high) = middle;
    }
    return high;
}

} // namespace

double HubSpring::progress(double elapsed) const
{
    if (!(elapsed > 0.0))
        return 0.0;
    if (isInstant(*this))
        return 1.0;

    const double omega = 2.0 * std::numbers::pi / response;
    const double zeta = dampingOf(*this);

    if (std::abs(zeta - 1.0) < criticalBand)
        return 1.0 - std::exp(-omega * elapsed) * (1.0 + omega * elapsed);

    if (zeta < 1.0) {
        const double root = std::sqrt(1.0 - zeta * zeta);
        const double dampedOmega = omega * root;
        const double envelope = std::exp(-zeta * omega * elapsed);
        return 1.0 - envelope * (std::cos(dampedOmega * elapsed) + zeta / root * std::sin(dampedOmega * elapsed));
    }

    const double root = std::sqrt(zeta * zeta - 1.0);
    const double slow = -omega * (zeta - root);
    const double fast = -omega * (zeta + root);
    return 1.0 - (fast * std::exp(slow * elapsed) - slow * std::exp(fast * elapsed)) / (fast - slow);
}

double HubSpring::settlingDuration() const
{
    if (isInstant(*this))
        return 0.0;

    const double zeta = dampingOf(*this);
    if (zeta <= 0.0)
        return maximumSettlingDuration;

    if (zeta >= 1.0 - criticalBand) {
        // Without overshoot the distance to 1 only shrinks, so the band is entered once.
        if (isOutside(*this, maximumSettlingDuration))
            return maximumSettlingDuration;
        return bisectSettle(*this, 0.0, maximumSettlingDuration);
    }

    // Underdamped, the distance to 1 peaks at multiples of the half period with exactly
    // e^(-zeta*omega*t) and changes monotonically in between, so the last exit from the band
    // lies in the half period after the last peak that is still outside it.
    const double omega = 2.0 * std::numbers::pi / response;
    const double halfPeriod = std::numbers::pi / (omega * std::sqrt(1.0 - zeta * zeta));
    const double peaksInside = std::log(1.0 / settleTolerance) / (zeta * omega);
    const double lastPeakOutside = (std::ceil(peaksInside / halfPeriod) - 1.0) * halfPeriod;
    if (lastPeakOutside >= maximumSettlingDuration)
        return maximumSettlingDuration;
    return std::min(bisectSettle(*this, lastPeakOutside, lastPeakOutside + halfPeriod), maximumSettlingDuration);
}

} // namespace HubDesign
