#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Window/ScreenListing.h>

#include <TestSupport/FakeScreen.h>

#include <algorithm>
#include <memory>

namespace TestSupport {

// Screens plugged, unplugged and resized by hand; change() stands for the desktop's report.
class FakeScreenListing final : public NotchKit::ScreenListing {
public:
    struct Entry {
        std::optional<NotchKit::DisplayID> id;
        std::shared_ptr<FakeScreen> screen;
    };
    std::vector<Entry> entries;
    int watchCount = 0;

    // A screen whose top band is 24 high; with a housing when `housingWidth` is above 0.
    static std::shared_ptr<FakeScreen> makeScreen(QRectF frame, double housingWidth = 0)
    {
        auto screen = std::make_shared<FakeScreen>();
        screen->frameRect = frame;
        screen->visibleRect = frame.adjusted(0, 32, 0, 0);
        if (housingWidth > 0) {
            const double side = (frame.width() - housingWidth) / 2;
            screen->cameraHousing = NotchKit::ScreenHousing{32, side, side};
        }
        return screen;
    }

    void plug(std::optional<NotchKit::DisplayID> id, QRectF frame, double housingWidth = 0)
    {
        entries.push_back({id, makeScreen(frame, housingWidth)});
    }
    void unplug(NotchKit::DisplayID id)
    {
        std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
    }
    FakeScreen* screen(NotchKit::DisplayID id)
    {
        const auto found = std::ranges::find_if(entries, [id](const Entry& entry) { return entry.id == id; });
        return found != entries.end() ? found->screen.get() : nullptr;
    }

    std::vector<NotchKit::ListedScreen> screens() override
    {
        std::vector<NotchKit::ListedScreen> result;
        for (const Entry& entry : entries)
            result.push_back({entry.id, entry.screen});
        return result;
    }
    void startWatching(std::function<void()> onChange) override
    {
        ++watchCount;
        m_onChange = std::move(onChange);
    }
    void stopWatching() override { m_onChange = nullptr; }

    bool isWatching() const { return static_cast<bool>(m_onChange); }
    void change()
    {
        if (m_onChange)
            m_onChange();
    }

private:
    std::function<void()> m_onChange;
};

} // namespace TestSupport
