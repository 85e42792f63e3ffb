/*
 * Plays the window manager on a private X server through one connection and checks what the client
 * functions read back through another. Absent, wrongly typed and outdated values have to come back
 * as empty results. Each batch of writes ends in sync(), so the server has applied it before the
 * second connection asks.
 */
#include <HubCore/Platform/X11/X11Clients.h>

#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace HubCore;

// No window manager runs on the private server: the test writes what one would.
TEST(X11Clients, readsTheClientListTheActiveWindowAndEachClientsPidAndClass)
{
    TestSupport::PrivateXServer server;
    ASSERT_TRUE(server.isValid());
    TestSupport::X11TestDisplay display(server.display());
    const X11Connection x = X11Connection::open(server.display());
    ASSERT_FALSE(x.hasFailed());

    EXPECT_TRUE(clientWindows(x).empty());
    EXPECT_FALSE(activeWindow(x));

    const xcb_window_t player = display.createWindow({});
    const xcb_window_t bare = display.createWindow({});
    display.setCardinals(player, "_NET_WM_PID", XCB_ATOM_CARDINAL, {4321});
    display.setCardinals(bare, "_NET_WM_PID", XCB_ATOM_WINDOW, {99}); // the wrong type
    // WM_CLASS holds two strings, each closed by a zero byte. The literal adds a zero of its own,
    // which the length leaves out: sizeof gives 18, and 17 bytes are sent.
    const char wmClass[] = "navigator\0Player\0";
    xcb_change_property(display.connection().get(), XCB_PROP_MODE_REPLACE, player, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, sizeof wmClass - 1, wmClass);
    display.setCardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {player, bare});
    display.setCardinals(display.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {player});
    display.sync();

    EXPECT_EQ(clientWindows(x), (std::vector<xcb_window_t>{player, bare}));
    EXPECT_EQ(activeWindow(x), player);
    EXPECT_EQ(windowPID(x, player), 4321);
    EXPECT_FALSE(windowPID(x, bare));
    EXPECT_EQ(windowClass(x, player), (X11WindowClass{QStringLiteral("navigator"), QStringLiteral("Player")}));
    EXPECT_FALSE(windowClass(x, bare));

    // Window 0 means that no window is active. The property still exists then, so its value has to
    // be checked as well as its presence.
    display.setCardinals(display.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {0});
    display.destroyWindow(player);
    display.sync();
    EXPECT_FALSE(activeWindow(x));
    EXPECT_FALSE(windowPID(x, player)) << "a window that is gone";
    EXPECT_FALSE(windowClass(X11Connection(), bare));
}
