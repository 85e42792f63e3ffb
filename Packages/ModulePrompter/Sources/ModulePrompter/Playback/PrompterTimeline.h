#pragma once

#include <optional>
#include <variant>

namespace ModulePrompter {

// Where the script's text stands at any instant, in closed form: no timer behind it. Offsets
// and distances are points of the showcase, instants seconds of the continuous clock.
struct PrompterTimeline {
    // From `anchor` on the text moves at `speed` from `from`; before it, it stands at `from`
    // (the lead-in).
    struct Running {
        double anchor = 0;
        double from = 0;
        friend bool operator==(const Running&, const Running&) = default;
    };
    struct Paused {
        double at = 0;
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    // Loaded, not measured yet: the text stands at 0.
    struct Cued {
        friend bool operator==(const Cued&, const Cued&) = default;
    };
    using State = std::variant<Running, Paused, Cued>;

    State state = Cued{};
    // Points per second, never below 1.
    double speed = 1;
    // Height of all paragraphs less one line; none until measured, never negative.
    std::optional<double> distance;

    bool isRunning() const { return std::holds_alternative<Running>(state); }
    bool isPaused() const { return std::holds_alternative<Paused>(state); }
    bool isCued() const { return std::holds_alternative<Cued>(state); }

    double position(double t) const;
    // The position kept within 0...distance (an unknown distance has no upper end).
    double clampedOffset(double t) const;
    double progress(double t) const;
    std::optional<double> remainingMotion(double t) const;
    // Seconds until the text stops, lead-in included; none unless running with a distance.
    std::optional<double> timeLeft(double t) const;
    // The instant the text stops; none unless running with a distance.
    std::optional<double> endInstant() const;
    // A new measurement keeps the covered fraction, so a reflow never jumps.
    void setDistance(double distance, double t);

    friend bool operator==(const PrompterTimeline&, const PrompterTimeline&) = default;
};

} // namespace ModulePrompter
