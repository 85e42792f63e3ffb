/*
 * Feeds full-screen detection with windows from an X11WindowList and displays built from Qt's
 * screens, scaling the display sizes to device pixels so both can be compared. While watching,
 * signals from the window list, the application and each screen all end in the one stored
 * callback. Their connections share a context object, so destroying it cuts them together.
 */
#include <NotchKit/Window/X11FullscreenSource.h>

#include <NotchKit/Geometry/QtScreenDescription.h>
#include <NotchKit/Window/DisplayIdentity.h>

#include <HubCore/Platform/X11/X11EventConnection.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace NotchKit {

X11FullscreenSource::X11FullscreenSource(HubCore::X11EventConnection& events, ScreenDescriber describe)
    : m_describe(std::move(describe))
    , m_windows(events)
{
    if (!m_describe)
        m_describe = [](QScreen* screen) { return std::make_unique<QtScreenDescription>(screen); };
}

X11FullscreenSource::~X11FullscreenSource() { stopWatching(); }

std::vector<FullscreenDetector::Window> X11FullscreenSource::currentWindows()
{
    return m_windows.windows(static_cast<qint32>(QCoreApplication::applicationPid()));
}

std::vector<FullscreenDetector::Display> X11FullscreenSource::currentDisplays()
{
    std::vector<FullscreenDetector::Display> displays;
    for (QScreen* screen : QGuiApplication::screens()) {
        const auto id = displayID(screen);
        if (!id)
            continue;
        const auto description = m_describe(screen);
        displays.push_back(display(*id, *description, screen->devicePixelRatio()));
    }
    return displays;
}

FullscreenDetector::Display X11FullscreenSource::display(DisplayID id, const ScreenDescribing& screen,
                                                         double devicePixelRatio)
{
    // A ratio of zero or less counts as 1, so a frame never collapses or flips.
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QRectF frame = screen.frame();
    // Only the size is scaled: a screen at 1920,0 of 1280x720 with ratio 1.5 becomes 1920x1080,
    // still at 1920,0.
    FullscreenDetector::Display result{id, QRectF(frame.topLeft(), frame.size() * ratio), std::nullopt};
    const double top = screen.housing() ? screen.housing()->safeAreaTop : 0.0;
    const double menuBarHeight = screen.visibleFrame().top() - frame.top();
    // The maximum keeps the range from running backwards: a safe area of 30 and a menu bar of 24
    // at ratio 2 give 60 to 60, a menu bar of 40 gives 60 to 80.
    if (top > 0)
        result.cameraInset = FullscreenDetector::ClosedRange{top * ratio, std::max(top, menuBarHeight) * ratio};
    return result;
}

void X11FullscreenSource::startWatching(std::function<void()> onTrigger)
{
    m_onTrigger = std::move(onTrigger);
    // Replacing the context drops the connections of an earlier start, so a repeated call does not
    // trigger twice.
    m_screenWatch = std::make_unique<QObject>();
    QObject* context = m_screenWatch.get();
    auto trigger = [this] {
        if (m_onTrigger)
            m_onTrigger();
    };
    QObject::connect(&m_windows, &X11WindowList::changed, context, trigger);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::screenAdded, context, [this, trigger](QScreen* screen) {
            watchScreen(screen);
            trigger();
        });
        QObject::connect(app, &QGuiApplication::screenRemoved, context, trigger);
        QObject::connect(app, &QGuiApplication::primaryScreenChanged, context, trigger);
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
    }
    m_windows.setWatching(true);
}

void X11FullscreenSource::stopWatching()
{
    m_windows.setWatching(false);
    // The connected lambdas hold `this`; they end here, before the callback is cleared.
    m_screenWatch.reset();
    m_onTrigger = nullptr;
}

void X11FullscreenSource::watchScreen(QScreen* screen)
{
    auto trigger = [this] {
        if (m_onTrigger)
            m_onTrigger();
    };
    QObject::connect(screen, &QScreen::geometryChanged, m_screenWatch.get(), trigger);
    QObject::connect(screen, &QScreen::availableGeometryChanged, m_screenWatch.get(), trigger);
}

} // namespace NotchKit
