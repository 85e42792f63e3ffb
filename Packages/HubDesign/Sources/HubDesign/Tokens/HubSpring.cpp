#include <HubDesign/Tokens/HubSpring.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace HubDesign {

namespace {

// Close enough to 1 that the underdamped form would divide by a vanishing damped frequency.
constexpr double criticalBand = 1e-6;

bool isInstant(const HubSpring& spring) { return !(spring.response > 0.0) || !std::isfinite(spring.response); }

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

// The springs whose settling durations were last worked out, on this thread.
struct SettlingMemo {
    struct Entry {
        double response = 0.0;
        double dampingFraction = 0.0;
        double duration = -1.0;
    };
    std::array<Entry, 8> entries;
    std::size_t next = 0;
    int computed = 0;
};

SettlingMemo& settlingMemo()
{
    thread_local SettlingMemo memo;
    return memo;
}

double computeSettlingDuration(const HubSpring& spring);

} // namespace

int HubSpring::settlingDurationsComputed() { return settlingMemo().computed; }

double HubSpring::settlingDuration() const
{
    SettlingMemo& memo = settlingMemo();
    for (const SettlingMemo::Entry& entry : memo.entries)
        if (entry.duration >= 0.0 && entry.response == response && entry.dampingFraction == dampingFraction)
            return entry.duration;
    const double duration = computeSettlingDuration(*this);
    ++memo.computed;
    memo.entries[memo.next] = {response, dampingFraction, duration};
    memo.next = (memo.next + 1) % memo.entries.size();
    return duration;
}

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

namespace {

double computeSettlingDuration(const HubSpring& spring)
{
    constexpr double maximumSettlingDuration = HubSpring::maximumSettlingDuration;
    if (isInstant(spring))
        return 0.0;

    const double zeta = dampingOf(spring);
    if (zeta <= 0.0)
        return maximumSettlingDuration;

    if (zeta >= 1.0 - criticalBand) {
        // Without overshoot the distance to 1 only shrinks, so the band is entered once.
        if (isOutside(spring, maximumSettlingDuration))
            return maximumSettlingDuration;
        return bisectSettle(spring, 0.0, maximumSettlingDuration);
    }

    // Underdamped, the distance to 1 peaks at multiples of the half period with exactly
    // e^(-zeta*omega*t) and changes monotonically in between, so the last exit from the band
    // lies in the half period after the last peak that is still outside it.
    const double omega = 2.0 * std::numbers::pi / spring.response;
    const double halfPeriod = std::numbers::pi / (omega * std::sqrt(1.0 - zeta * zeta));
    const double peaksInside = std::log(1.0 / HubSpring::settleTolerance) / (zeta * omega);
    const double lastPeakOutside = (std::ceil(peaksInside / halfPeriod) - 1.0) * halfPeriod;
    if (lastPeakOutside >= maximumSettlingDuration)
        return maximumSettlingDuration;
    return std::min(bisectSettle(spring, lastPeakOutside, lastPeakOutside + halfPeriod), maximumSettlingDuration);
}

} // namespace

} // namespace HubDesign
