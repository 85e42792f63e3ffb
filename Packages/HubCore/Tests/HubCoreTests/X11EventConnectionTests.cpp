/*
 * Exercises the X11 connection, its reply and atom helpers and the event dispatch against a real
 * private server. The tests share that server, so atoms made by one may be visible to the next. In
 * the event tests a second connection causes the changes, while X11EventConnection hands the
 * resulting events to its listeners from the Qt event loop. Requests from the two connections have
 * no order between them, so sync() separates each step from one that depends on it.
 */
#include <HubCore/Platform/X11/X11Atoms.h>
#include <HubCore/Platform/X11/X11Connection.h>
#include <HubCore/Platform/X11/X11EventConnection.h>
#include <HubCore/Platform/X11/XcbReply.h>

#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <xcb/bigreq.h>

#include <gtest/gtest.h>

#include <array>
#include <string_view>

using namespace HubCore;

namespace {

// In milliseconds; reached only when the expected events fail to arrive.
constexpr int waitLimit = 5000;

// One private server for the suite: starting Xvfb takes a moment.
class X11Layer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new TestSupport::PrivateXServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    // Checked here rather than when the server starts, so that a server that didn't come up fails
    // each test before its body runs.
    void SetUp() override { ASSERT_TRUE(server->isValid()); }

    static TestSupport::PrivateXServer* server;
};

TestSupport::PrivateXServer* X11Layer::server = nullptr;

} // namespace

TEST_F(X11Layer, connectionFailsWithoutADisplayAndAnswersNothingThen)
{
    const X11Connection opened = X11Connection::open(server->display());
    EXPECT_FALSE(opened.hasFailed());
    EXPECT_NE(opened.root(), xcb_window_t(XCB_WINDOW_NONE));

    // Two ways to have no connection, a display that can't be opened and a default-constructed
    // object, have to behave alike.
    for (const X11Connection& failed : {X11Connection::open(":999999"), X11Connection()}) {
        EXPECT_TRUE(failed.hasFailed());
        EXPECT_EQ(failed.root(), xcb_window_t(XCB_WINDOW_NONE));
        EXPECT_EQ(internAtom(failed, "WM_NAME"), xcb_atom_t(XCB_ATOM_NONE));
        EXPECT_EQ(failed.extension(xcb_big_requests_id), nullptr);
        // There is no result to check: the call just has to return without a server to answer it.
        failed.sync();
    }
}

TEST_F(X11Layer, replyHolderHandsOverTheServersError)
{
    const X11Connection x = X11Connection::open(server->display());
    XcbError error;
    // The id belongs to no drawable, so the server answers with an error instead of a reply.
    const auto missing = takeReply(x, xcb_get_geometry_reply, xcb_get_geometry(x.get(), 0x7ffffff), &error);
    EXPECT_EQ(missing, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->error_code, XCB_DRAWABLE);

    // The error holder is reused on purpose: it still contains the previous failure, and a
    // successful reply has to clear it.
    const auto root = takeReply(x, xcb_get_geometry_reply, xcb_get_geometry(x.get(), x.root()), &error);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(root->width, 320);
}

TEST_F(X11Layer, atomsInternedTogetherMatchThoseInternedAlone)
{
    const X11Connection x = X11Connection::open(server->display());
    // With `true` the atom is looked up but not created. This has to run before internAtoms()
    // below makes it, and no other test on the shared server may use this name.
    EXPECT_EQ(internAtom(x, "BRIMVALE_TEST_NOT_YET", true), xcb_atom_t(XCB_ATOM_NONE)) << "nobody made it";

    static constexpr std::array<std::string_view, 3> names{"WM_NAME", "BRIMVALE_TEST_NOT_YET", "_NET_WM_STATE"};
    const std::vector<xcb_atom_t> atoms = internAtoms(x, names);
    ASSERT_EQ(atoms.size(), names.size());
    // WM_NAME is predefined with a fixed number, so finding it in front shows that the results
    // follow the order of the names.
    EXPECT_EQ(atoms[0], xcb_atom_t(XCB_ATOM_WM_NAME));
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NE(atoms[i], xcb_atom_t(XCB_ATOM_NONE));
        EXPECT_EQ(internAtom(x, names[i], true), atoms[i]);
    }
}

TEST_F(X11Layer, eventsGoOnlyToListenersOfTheirKindWithOneSettlePerPass)
{
    X11EventConnection events(server->display());
    ASSERT_TRUE(events.isConnected());
    TestSupport::X11TestDisplay other(server->display());
    const xcb_window_t window = other.createWindow({.mapped = false});
    // The window must exist on the server before the other connection refers to it.
    other.sync();
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Event masks are kept per client, so the listening connection has to ask for property changes
    // itself, even though the window belongs to another one. The sync() after it makes sure the
    // mask is set before the first property is written.
    xcb_change_window_attributes(events.connection().get(), window, XCB_CW_EVENT_MASK, &mask);
    events.connection().sync();

    int properties = 0;
    int settles = 0;
    int generic = 0;
    const auto heard = events.listen(
        {{XCB_PROPERTY_NOTIFY}, [&](const xcb_generic_event_t&) { ++properties; }, [&] { ++settles; }});
    // An extension no server has: nothing of the core protocol reaches it.
    const auto deaf = events.listen({{XCB_GE_GENERIC, 250}, [&](const xcb_generic_event_t&) { ++generic; }, {}});

    other.setCardinals(window, "BRIMVALE_TEST_A", XCB_ATOM_CARDINAL, {1});
    other.setCardinals(window, "BRIMVALE_TEST_B", XCB_ATOM_CARDINAL, {2});
    other.sync();
    // Waiting for a reply reads both events into xcb's queue; the socket no longer announces
    // them, and they are read when the event loop is about to wait.
    events.connection().sync();
    QEventLoop loop;
    QTimer::singleShot(waitLimit, &loop, &QEventLoop::quit);
    // Has no event handler; its settle callback ends the loop once a pass has handed out its
    // events. The timer above is the fallback that keeps a lost event from hanging the test.
    const auto quit = events.listen({{XCB_PROPERTY_NOTIFY}, {}, [&] { loop.quit(); }});
    loop.exec();
    // Two property changes read in one pass give two event calls but a single settle.
    EXPECT_EQ(properties, 2);
    EXPECT_EQ(settles, 1);
    EXPECT_EQ(generic, 0);
}

TEST_F(X11Layer, aListenerMayEndItsOwnSubscriptionWhileHearing)
{
    X11EventConnection events(server->display());
    ASSERT_TRUE(events.isConnected());
    TestSupport::X11TestDisplay other(server->display());
    const xcb_window_t window = other.createWindow({.mapped = false});
    other.sync();
    const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(events.connection().get(), window, XCB_CW_EVENT_MASK, &mask);
    events.connection().sync();

    int first = 0;
    int second = 0;
    // Declared ahead of the listener because the handler captures it by reference and resets it
    // from inside. The subscription is thus destroyed while its own handler is still running, and
    // the dispatch has to cope with that and still serve the next listener.
    std::unique_ptr<X11EventConnection::Subscription> once;
    once = events.listen({{XCB_PROPERTY_NOTIFY},
                          [&](const xcb_generic_event_t&) {
                              ++first;
                              once.reset();
                          },
                          {}});
    const auto always = events.listen({{XCB_PROPERTY_NOTIFY}, [&](const xcb_generic_event_t&) { ++second; }, {}});

    other.setCardinals(window, "BRIMVALE_TEST_A", XCB_ATOM_CARDINAL, {1});
    other.setCardinals(window, "BRIMVALE_TEST_A", XCB_ATOM_CARDINAL, {2});
    other.sync();
    // Waiting for the second listener to hear both changes proves that both were dispatched, so a
    // count of 1 for the first means it really was left out of the later one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second == 2; }, waitLimit));
    EXPECT_EQ(first, 1);
}
