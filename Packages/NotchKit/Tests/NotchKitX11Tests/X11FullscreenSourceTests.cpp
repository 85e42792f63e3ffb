/*
 * Checks how full screen windows are found from the properties a window manager writes, with a
 * fake one writing them over its own X connection. The first test goes through FullscreenMonitor
 * and waits for its change signal after a restack; the second asks the source directly and
 * recomputes the covered displays after each property change. In both, a window takes part once it
 * is in the stacking list, and the frontmost one that counts decides the result.
 */
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <NotchKit/Window/DisplayIdentity.h>
#include <NotchKit/Window/FullscreenMonitor.h>
#include <NotchKit/Window/X11FullscreenSource.h>

#include <TestSupport/ManualScheduler.h>
#include <TestSupport/X11TestDisplay.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

// Plays the window manager: makes client windows and writes the EWMH properties it would.
class FakeWindowManager {
public:
    // The list sits on the root window, which outlives this connection, so it is emptied here;
    // otherwise the next test would begin with the IDs of windows that are gone.
    ~FakeWindowManager() { setStacking({}); }

    bool isConnected() const { return m_display.isConnected(); }

    xcb_window_t client(QRect frame, quint32 pid)
    {
        // Created unmapped so that the process ID is in place before the window appears. The
        // window still has to be listed through setStacking.
        const xcb_window_t window = m_display.createWindow({.frame = frame, .mapped = false});
        setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {pid});
        xcb_map_window(m_display.connection().get(), window);
        m_display.connection().flush();
        return window;
    }

    void setState(xcb_window_t window, std::vector<const char*> states)
    {
        std::vector<quint32> atoms;
        for (const char* state : states)
            atoms.push_back(m_display.atom(state));
        setCardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM, atoms);
    }
    void setFrameExtents(xcb_window_t window, quint32 left, quint32 right, quint32 top, quint32 bottom)
    {
        setCardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {left, right, top, bottom});
    }
    // Bottom to top, as the property is defined.
    void setStacking(std::vector<quint32> windows)
    {
        setCardinals(m_display.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, windows);
    }
    void sync() { m_display.sync(); }

private:
    void setCardinals(xcb_window_t window, const char* name, xcb_atom_t type, const std::vector<quint32>& values)
    {
        m_display.setCardinals(window, name, type, values);
        // The source reads over another connection. Once this returns the server holds the new
        // value, so a test can check the result straight away.
        m_display.sync();
    }

    TestSupport::X11TestDisplay m_display;
};

constexpr quint32 playerPID = 4242;
constexpr quint32 editorPID = 4343;

QScreen* screen() { return QGuiApplication::primaryScreen(); }
// X windows are sized in device pixels while Qt reports logical ones: 960x540 at a ratio of 2
// becomes 1920x1080.
QRect screenPixels()
{
    return QRect(screen()->geometry().topLeft(), screen()->geometry().size() * screen()->devicePixelRatio());
}

} // namespace

TEST(X11FullscreenSource, seesTheCoveredDisplayAndFollowsTheStackingOrder)
{
    FakeWindowManager wm;
    ASSERT_TRUE(wm.isConnected());
    const auto id = displayID(screen());
    ASSERT_TRUE(id.has_value());

    const xcb_window_t video = wm.client(screenPixels(), playerPID);
    const xcb_window_t editor = wm.client(QRect(100, 100, 640, 480), editorPID);
    // The island's own panel in front never counts.
    const xcb_window_t island = wm.client(QRect(900, 0, 400, 60), quint32(QCoreApplication::applicationPid()));
    // With the island passed over, the video is the frontmost window and covers the screen.
    wm.setStacking({editor, video, island});

    TestSupport::ManualScheduler scheduler;
    HubCore::X11EventConnection events;
    FullscreenMonitor monitor(std::make_unique<X11FullscreenSource>(events), scheduler);
    monitor.start();
    EXPECT_EQ(monitor.fullscreenDisplayIDs(), DisplayIDSet{*id});

    // The editor comes to the front: the window manager restacks, the monitor hears it.
    QSignalSpy spy(&monitor, &FullscreenMonitor::fullscreenDisplayIDsChanged);
    // The spy exists before the restack, so the signal cannot slip by, and the manual scheduler is
    // never run here: the change has to be noticed without it.
    wm.setStacking({video, editor, island});
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_TRUE(monitor.fullscreenDisplayIDs().empty());

    // The video leaves for the background, full screen again.
    wm.setStacking({editor, video});
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(monitor.fullscreenDisplayIDs(), DisplayIDSet{*id});
    monitor.stop();
}

TEST(X11FullscreenSource, measuresFramesByTheWindowManagersState)
{
    FakeWindowManager wm;
    ASSERT_TRUE(wm.isConnected());
    const auto id = displayID(screen());
    ASSERT_TRUE(id.has_value());
    HubCore::X11EventConnection events;
    X11FullscreenSource source(events);
    // Reads windows and displays afresh on each call, so no event has to arrive between a property
    // change and the check.
    const auto covered = [&] {
        return FullscreenDetector::coveredDisplays(source.currentWindows(), source.currentDisplays());
    };

    const QRect pixels = screenPixels();
    const xcb_window_t video = wm.client(pixels, playerPID);
    // Extents left over from before full screen.
    wm.setFrameExtents(video, 2, 2, 30, 2);
    // With these extents a 1920x1080 video would have a frame of 1924x1112 starting at (-2, -30),
    // which is not taken as full screen. Once the state says full screen, the stale extents must
    // no longer matter.
    wm.setStacking({video});
    EXPECT_TRUE(covered().empty());
    wm.setState(video, {"_NET_WM_STATE_FULLSCREEN"});
    EXPECT_EQ(covered(), DisplayIDSet{*id});

    // Another application's window in front, then minimised.
    const xcb_window_t editor = wm.client(QRect(100, 100, 640, 480), editorPID);
    wm.setStacking({video, editor});
    EXPECT_TRUE(covered().empty());
    // A hidden window stays in the stacking list but must be passed over, which makes the video
    // the frontmost again.
    wm.setState(editor, {"_NET_WM_STATE_HIDDEN"});
    EXPECT_EQ(covered(), DisplayIDSet{*id});

    // A decorated window counts by its frame: here the frame fills the screen.
    const xcb_window_t framed = wm.client(pixels.adjusted(2, 30, -2, -2), editorPID);
    // On a 1920x1080 screen this window is 1916x1048 at (2, 30). Without extents it falls short of
    // the screen and, being in front, keeps the video from counting; adding 2, 2, 30 and 2 brings
    // its frame to exactly 1920x1080 at the origin.
    wm.setStacking({video, framed});
    EXPECT_TRUE(covered().empty());
    wm.setFrameExtents(framed, 2, 2, 30, 2);
    EXPECT_EQ(covered(), DisplayIDSet{*id});
}
