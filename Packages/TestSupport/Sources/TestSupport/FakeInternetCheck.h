#pragma once

#include <NotchKit/SystemEvents/InternetChecking.h>

#include <QPointer>

#include <deque>
#include <utility>

namespace TestSupport {

// Holds each check until the test answers it, oldest first; an answer whose context is gone
// reaches nobody, as the contract says. Header-only, so only tests that link NotchKit include it.
class FakeInternetCheck final : public NotchKit::InternetChecking {
public:
    void check(QObject* context, std::function<void(bool)> done) override
    {
        ++checkCount;
        m_pending.emplace_back(context, std::move(done));
    }

    std::size_t pendingCount() const { return m_pending.size(); }

    // Answers the oldest check still out; false when none is out.
    bool answer(bool reachable)
    {
        if (m_pending.empty())
            return false;
        auto [context, done] = std::move(m_pending.front());
        m_pending.pop_front();
        if (context)
            done(reachable);
        return true;
    }

    int checkCount = 0;

private:
    std::deque<std::pair<QPointer<QObject>, std::function<void(bool)>>> m_pending;
};

} // namespace TestSupport
