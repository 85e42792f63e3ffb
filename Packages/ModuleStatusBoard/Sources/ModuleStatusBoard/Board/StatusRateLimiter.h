#pragma once

#include <QString>

#include <deque>

namespace ModuleStatusBoard {

// Admits a status only while its sender, and all senders together, stay under their share of a
// sliding minute. Dates are seconds on one clock; keeps no timers.
class StatusRateLimiter {
public:
    enum class Verdict { admitted, tooManyFromSender, tooManyOverall };
    struct Entry {
        QString sender;
        double date;
    };

    static constexpr double window = 60;
    static constexpr int overallLimit = 30;
    static constexpr int senderLimit = 10;

    // Records the status when it is admitted; a refusal is not recorded, so it never prolongs
    // the sender's wait.
    Verdict admit(const QString& sender, double date);

    // Oldest first; never more than the overall limit.
    const std::deque<Entry>& accepted() const { return m_accepted; }

private:
    std::deque<Entry> m_accepted;
};

} // namespace ModuleStatusBoard
