#pragma once

#include <NotchKit/Geometry/ScreenDescribing.h>
#include <NotchKit/Window/FullscreenSource.h>
#include <NotchKit/Window/X11WindowList.h>

#include <QObject>

#include <functional>
#include <memory>

class QScreen;

namespace NotchKit {

// Windows from the window manager's client list, displays from Qt's screens, both in X11 pixels.
// Without an X11 display (a pure Wayland session) there are no windows, so nothing is covered.
class X11FullscreenSource final : public FullscreenSource {
public:
    // How a screen is described; the default knows no camera housing.
    using ScreenDescriber = std::function<std::unique_ptr<ScreenDescribing>(QScreen*)>;

    // `events` null: the program's shared X11 event connection.
    explicit X11FullscreenSource(HubCore::X11EventConnection& events, ScreenDescriber describe = {});
    ~X11FullscreenSource() override;

    std::vector<FullscreenDetector::Window> currentWindows() override;
    std::vector<FullscreenDetector::Display> currentDisplays() override;
    void startWatching(std::function<void()> onTrigger) override;
    void stopWatching() override;

    // One display as the window list measures it. Qt keeps a screen's top left in device pixels
    // and scales its size and everything inside it by the device pixel ratio.
    static FullscreenDetector::Display display(DisplayID id, const ScreenDescribing& screen, double devicePixelRatio);

private:
    void watchScreen(QScreen* screen);

    ScreenDescriber m_describe;
    X11WindowList m_windows;
    std::function<void()> m_onTrigger;
    // Context of the screen connections while watching.
    std::unique_ptr<QObject> m_screenWatch;
};

} // namespace NotchKit
