/*
 * Works out where the text stands, how far it has come and when it stops, for whichever instant
 * the caller passes in. The raw position feeds the clamped offset, which in turn feeds the
 * remaining motion and the time left. setDistance() is the one function here that writes, and it
 * replaces the distance and the state together.
 */
#include <ModulePrompter/Playback/PrompterTimeline.h>

#include <algorithm>
#include <limits>

namespace ModulePrompter {

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
}

double PrompterTimeline::position(double t) const
{
    // With anchor 10, from 100 and speed 40, t = 12 gives 2 * 40 + 100 = 180, while t = 9 still
    // gives 100.
    if (const auto* running = std::get_if<Running>(&state))
        return std::max(0.0, t - running->anchor) * speed + running->from;
    if (const auto* paused = std::get_if<Paused>(&state))
        return paused->at;
    return 0;
}

double PrompterTimeline::clampedOffset(double t) const
{
    return std::min(distance.value_or(infinity), std::max(0.0, position(t)));
}

std::optional<double> PrompterTimeline::remainingMotion(double t) const
{
    if (!isRunning() || !distance)
        return std::nullopt;
    return std::max(0.0, *distance - clampedOffset(t)) / speed;
}

std::optional<double> PrompterTimeline::timeLeft(double t) const
{
    const std::optional<double> motion = remainingMotion(t);
    if (!motion)
        return std::nullopt;
    return std::max(0.0, std::get<Running>(state).anchor - t) + *motion;
}

std::optional<double> PrompterTimeline::endInstant() const
{
    const auto* running = std::get_if<Running>(&state);
    if (!running || !distance)
        return std::nullopt;
    return running->anchor + std::max(0.0, *distance - running->from) / speed;
}

double PrompterTimeline::progress(double t) const
{
    if (!distance)
        return 0;
    // A zero distance can't be divided by: progress goes straight from 0 to 1 once a running text
    // reaches its end instant.
    if (*distance <= 0) {
        const std::optional<double> end = endInstant();
        return end && t >= *end ? 1 : 0;
    }
    double covered = 0;
    if (isRunning() || isPaused()) {
        const double p = position(t);
        covered = p <= 0 ? 0 : std::min(p, *distance);
    }
    return std::clamp(covered / *distance, 0.0, 1.0);
}

void PrompterTimeline::setDistance(double newDistance, double t)
{
    const double p = clampedOffset(t);
    const double d = std::max(0.0, newDistance);
    // Scales the offset with the text: 50 of 200 becomes 100 of 400. Without an earlier distance
    // there is no fraction to keep, so the offset is only capped.
    const double offset = distance && *distance > 0 ? p * d / *distance : std::min(d, p);
    distance = d;
    // The new offset already holds the motion up to t, so the anchor moves to t; a lead-in still
    // under way keeps its later anchor.
    if (auto* running = std::get_if<Running>(&state))
        state = Running{std::max(t, running->anchor), offset};
    else if (isPaused())
        state = Paused{offset};
}

} // namespace ModulePrompter
