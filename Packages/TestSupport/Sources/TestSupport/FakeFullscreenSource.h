#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Window/FullscreenSource.h>

namespace TestSupport {

// Snapshots set by hand; `trigger()` stands for a desktop switch or a screen change.
class FakeFullscreenSource final : public NotchKit::FullscreenSource {
public:
    std::vector<NotchKit::FullscreenDetector::Window> windows;
    std::vector<NotchKit::FullscreenDetector::Display> displays;
    int snapshotCount = 0;
    int watchCount = 0;

    std::vector<NotchKit::FullscreenDetector::Window> currentWindows() override
    {
        ++snapshotCount;
        return windows;
    }
    std::vector<NotchKit::FullscreenDetector::Display> currentDisplays() override { return displays; }
    void startWatching(std::function<void()> onTrigger) override
    {
        ++watchCount;
        m_onTrigger = std::move(onTrigger);
    }
    void stopWatching() override { m_onTrigger = nullptr; }

    bool isWatching() const { return static_cast<bool>(m_onTrigger); }
    void trigger()
    {
        if (m_onTrigger)
            m_onTrigger();
    }

private:
    std::function<void()> m_onTrigger;
};

} // namespace TestSupport
