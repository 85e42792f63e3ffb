#include <ModuleStatusBoard/Board/StatusRateLimiter.h>

#include <algorithm>

namespace ModuleStatusBoard {

StatusRateLimiter::Verdict StatusRateLimiter::admit(const QString& sender, double date)
{
    // Entries a full window old, or dated after now (the clock went back), no longer count.
    std::erase_if(m_accepted, [date](const Entry& entry) {
        const double age = date - entry.date;
        return !(age >= 0 && age < window);
    });
    if (std::ssize(m_accepted) >= overallLimit)
        return Verdict::tooManyOverall;
    const auto fromSender = std::ranges::count_if(m_accepted,
                                                  [&](const Entry& entry) { return entry.sender == sender; });
    if (fromSender >= senderLimit)
        return Verdict::tooManyFromSender;
    m_accepted.push_back({sender, date});
    return Verdict::admitted;
}

} // namespace ModuleStatusBoard
