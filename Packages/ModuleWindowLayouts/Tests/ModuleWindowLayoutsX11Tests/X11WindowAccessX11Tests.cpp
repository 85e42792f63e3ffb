/*
 * Runs X11WindowAccess, and once the LayoutManager on top of it, against real X servers. Most
 * tests use a fixture that starts openbox and a helper program whose windows are described by
 * strings; the others write the client list themselves. Requests go through the access's own
 * connection, while a separate test connection sets up properties and watches for the results.
 * Since the window manager acts in its own time, a change made from the test side must be waited
 * for before the next step relies on it. The access answers through callbacks, which answer()
 * turns into plain return values.
 */
#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>
#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using namespace ModuleWindowLayouts;
using namespace std::chrono_literals;

namespace {

// Waits for `done` on the test's own connection, woken by the server's events on the root
// window (property changes, windows mapped, moved or gone), never longer than `limit`.
bool waitUntil(TestSupport::X11TestDisplay& display, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 5s)
{
    xcb_connection_t* c = display.connection().get();
    // The events are selected before the first check of `done`, so a change that happens right
    // after the check still sends an event.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, display.root(), XCB_CW_EVENT_MASK, &mask);
    display.sync();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // Takes and frees the events already queued. What they say does not matter, since `done`
        // looks at the state afresh.
        while (HubCore::XcbEvent event{xcb_poll_for_event(c)}) {
        }
        // Rounded up, so that a last fraction of a millisecond does not become 0 and end the wait
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return done();
        // Sleeps 200 ms at most even when more time is left. `done` may itself read events off the
        // socket into xcb's queue, and some changes send nothing to the root window, so the
        // condition must be checked again without a wake-up.
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&readable, 1, int(std::min<long>(left.count(), 200)));
    }
    return true;
}

// Spins the event loop until the access answers; none when it did not within `limit`.
template <typename T>
std::optional<T> answer(const std::function<void(QObject*, std::function<void(T)>)>& ask,
                        std::chrono::milliseconds limit = 10s)
{
    // When the time runs out, the context is destroyed on return. An access that was handed this
    // context then has no receiver left, which keeps a late answer from writing to these locals.
    QObject context;
    QEventLoop loop;
    std::optional<T> result;
    ask(&context, [&](T value) {
        result = std::move(value);
        loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    // An answer given at once has called quit() before the loop ran, which has no effect. Entering
    // exec() then would wait for the whole limit.
    if (!result)
        loop.exec();
    return result;
}

// None means that no answer came in time; an empty list is an answer that found no windows. The
// tests check the two separately.
std::optional<QList<WindowRecord>> capture(X11WindowAccess& access)
{
    return answer<QList<WindowRecord>>([&](QObject* context, auto done) { access.capture(context, done); });
}

std::optional<int> restore(X11WindowAccess& access, const QList<WindowRecord>& records)
{
    return answer<int>([&](QObject* context, auto done) { access.restore(records, context, done); });
}

// Whether every window stands within the matcher's tolerance of its record.
bool standsAt(const QList<WindowRecord>& now, const QList<WindowRecord>& target)
{
    // Records are compared by index, so both lists must be in the same order. Application and
    // title are not looked at. A difference of exactly 2 still passes: 102 against 100 stands, 103
    // does not.
    if (now.size() != target.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const WindowRecord &a = now[i], &b = target[i];
        if (std::abs(a.x - b.x) > 2 || std::abs(a.y - b.y) > 2 || std::abs(a.width - b.width) > 2
            || std::abs(a.height - b.height) > 2)
            return false;
    }
    return true;
}

// Counts what the window manager lists, not what exists on the server, so a window it has not
// taken on yet is missing here. The waits in this file rely on that.
int clientCount(const TestSupport::X11TestDisplay& display)
{
    return int(display.cardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).size());
}

// The listed client whose WM_NAME is `title`.
xcb_window_t clientNamed(const TestSupport::X11TestDisplay& display, const QByteArray& title)
{
    for (const quint32 client : display.cardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
        xcb_connection_t* c = display.connection().get();
        // Reads at most 256 units of four bytes, 1024 bytes in all. A name stored under a type
        // other than STRING comes back without a value, so it cannot match a title that has text.
        // When no client matches, the result is XCB_WINDOW_NONE.
        const HubCore::XcbReply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            c, xcb_get_property(c, 0, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
        if (name
            && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()))
                   == title)
            return client;
    }
    return XCB_WINDOW_NONE;
}

// Asks the window manager to add (1) or remove (0) states of a client, as a pager would.
void changeState(const TestSupport::X11TestDisplay& display, xcb_window_t window, quint32 action,
                 std::string_view first, std::string_view second = {})
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = display.atom("_NET_WM_STATE");
    event.data.data32[0] = action;
    event.data.data32[1] = display.atom(first);
    // Zero says that there is no second state to change. Maximizing passes both directions in one
    // message, shading only one state.
    event.data.data32[2] = second.empty() ? 0 : display.atom(second);
    // In the EWMH message this field names the kind of sender, and 2 stands for a pager or similar
    // tool.
    event.data.data32[3] = 2;
    // The message goes to the root window with both substructure masks, because the window manager
    // listens there and not on the client. The sync below only brings it to the server; the
    // manager acts on it later, so callers wait for the new state.
    xcb_send_event(display.connection().get(), 0, display.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    display.sync();
}

bool hasStates(const TestSupport::X11TestDisplay& display, xcb_window_t window, const std::vector<QString>& wanted)
{
    const std::vector<QString> states = display.atomNames(window, "_NET_WM_STATE");
    return std::ranges::all_of(wanted,
                               [&](const QString& state) { return std::ranges::find(states, state) != states.end(); });
}

// This is not the opposite of hasStates. For a window maximized only vertically, both return false
// when asked about maximizedStates, so each wait has to use the one it means.
bool hasNoStates(const TestSupport::X11TestDisplay& display, xcb_window_t window, const std::vector<QString>& unwanted)
{
    const std::vector<QString> states = display.atomNames(window, "_NET_WM_STATE");
    return std::ranges::none_of(unwanted,
                                [&](const QString& state) { return std::ranges::find(states, state) != states.end(); });
}

const std::vector<QString> maximizedStates{QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"),
                                           QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")};

// A child process that is ended by pid when the test ends.
struct Child {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Child()
    {
        // Asks politely first and kills only after three seconds. The last wait collects the
        // killed process; for one that has already finished it returns at once.
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
};

// Gives each test a display with a running openbox and a private folder of desktop entries. SetUp
// uses fatal checks, so a test body does not run when the manager is missing or never takes a
// window.
class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.isConnected());
        m_wm.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_wm.process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_wm.process->waitForStarted(5000)) << "openbox is not installed";
        // The manager names itself before it handles new windows, so it is ready once it has
        // managed a probe window (one mapped too early stays unmanaged; try another).
        bool managed = false;
        // Ten tries of half a second bound the wait at about five seconds. Each probe is destroyed
        // whether or not it was managed, so the next one can again be the only client.
        for (int attempt = 0; attempt < 10 && !managed; ++attempt) {
            const xcb_window_t probe = m_display.createWindow({QRect(0, 0, 10, 10)});
            managed = waitUntil(
                m_display, [&] { return clientCount(m_display) == 1; }, 500ms);
            m_display.destroyWindow(probe);
        }
        ASSERT_TRUE(managed) << "openbox did not take the display";
        // The last probe must have left the list too, since the tests go on to wait for exact
        // client counts.
        ASSERT_TRUE(waitUntil(m_display, [&] { return clientCount(m_display) == 0; }));

        ASSERT_TRUE(m_applications.isValid());
        QFile entry(m_applications.filePath(QStringLiteral("applications/alpha-editor.desktop")));
        ASSERT_TRUE(QDir().mkpath(m_applications.filePath(QStringLiteral("applications"))));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        // StartupWMClass ties the window class Alpha to the name "Alpha Editor". Beta gets no
        // entry, which lets a test see the class name used in its place.
        entry.write("[Desktop Entry]\nType=Application\nName=Alpha Editor\nStartupWMClass=Alpha\n");
    }

    // Starts the window program with `windows` and waits until the manager lists them all.
    void startWindows(Child& child, const QStringList& windows)
    {
        QStringList arguments;
        for (const QString& window : windows)
            arguments << QStringLiteral("--window=") + window;
        // Taken before the program starts, so that windows already there are allowed for: with
        // five listed, starting one more waits for 6.
        const int before = clientCount(m_display);
        child.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.process->start(QStringLiteral(BRIMVALE_TEST_WINDOWS), arguments);
        // The program's "ready" line shows that it is running, but not that the manager has taken
        // its windows on; the client count below covers that.
        ASSERT_TRUE(child.process->waitForReadyRead(5000));
        ASSERT_EQ(child.process->readLine().trimmed(), "ready");
        ASSERT_TRUE(waitUntil(m_display, [&] { return clientCount(m_display) == before + windows.size(); }))
            << clientCount(m_display);
    }

    std::unique_ptr<X11WindowAccess> makeAccess()
    {
        // Only the temporary folder is searched for desktop entries, so application names do not
        // depend on what is installed on the machine.
        return std::make_unique<X11WindowAccess>(QByteArray(), HubCore::DesktopEntries({m_applications.path()}));
    }

    // Members are destroyed in reverse order, so the window manager is ended before the display
    // connection it was started beside.
    TestSupport::X11TestDisplay m_display;
    Child m_wm;
    QTemporaryDir m_applications;
};

// Each entry is class, title, kind and x,y,width,height. The dialog, the minimised and the
// full-screen window each break one rule for standard windows, so only "Alpha one" and "Beta main"
// belong to a layout.
const QStringList fiveWindows{
    QStringLiteral("Alpha|Alpha one|normal|100,120,300,200"),
    QStringLiteral("Alpha|Alpha settings|dialog|150,160,200,100"),
    QStringLiteral("Alpha|Alpha hidden|minimised|200,200,220,140"),
    QStringLiteral("Alpha|Alpha film|fullscreen|0,0,320,240"),
    QStringLiteral("Beta|Beta main|normal|700,400,250,180"),
};

} // namespace

TEST_F(WindowManagerTest, capturesOnlyTheStandardWindowsOfOtherApplications)
{
    Child windows;
    startWindows(windows, fiveWindows);
    // A window of this process is never its own layout's subject.
    TestSupport::X11TestDisplay own;
    const xcb_window_t mine = own.createWindow({QRect(50, 50, 120, 90)});
    // The process id is what marks the window as this process's own. It is otherwise ordinary,
    // with a class and a normal size, so nothing else would keep it out.
    own.setCardinals(mine, "_NET_WM_PID", XCB_ATOM_CARDINAL, {quint32(::getpid())});
    xcb_change_property(own.connection().get(), XCB_PROP_MODE_REPLACE, mine, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 8,
                        "own\0Own\0");
    own.sync();
    // Five windows of the program and the one made here. Waiting for all six shows that the own
    // window was listed and then left out by the access, not just missing from the list.
    ASSERT_TRUE(waitUntil(m_display, [&] { return clientCount(m_display) == 6; }));

    const auto access = makeAccess();
    ASSERT_TRUE(access->isAvailable());
    const auto records = capture(*access);
    ASSERT_TRUE(records);
    // The records follow the order in which the windows were listed. The first has its name from
    // the desktop entry, the second from its class.
    const QList<WindowRecord> expected{
        {QStringLiteral("Alpha"), QStringLiteral("Alpha Editor"), QStringLiteral("Alpha one"), 100, 120, 300, 200},
        {QStringLiteral("Beta"), QStringLiteral("Beta"), QStringLiteral("Beta main"), 700, 400, 250, 180},
    };
    EXPECT_EQ(*records, expected);
}

TEST_F(WindowManagerTest, restoresMovedWindowsAndCountsOnlyThoseItMoved)
{
    Child windows;
    startWindows(windows, fiveWindows);
    const auto access = makeAccess();
    const auto captured = capture(*access);
    ASSERT_TRUE(captured);
    ASSERT_EQ(captured->size(), 2);

    QList<WindowRecord> target = *captured;
    // Far beyond the two-pixel tolerance: "Alpha one" goes from 100,120 to 200,220, so both
    // windows must count as moved.
    for (WindowRecord& record : target) {
        record.x += 100;
        record.y += 100;
    }
    EXPECT_EQ(restore(*access, target), 2);
    const auto inPlace = [&] {
        const auto now = capture(*access);
        if (!now || now->size() != target.size())
            return false;
        for (qsizetype i = 0; i < now->size(); ++i) {
            const WindowRecord &a = (*now)[i], &b = target[i];
            if (std::abs(a.x - b.x) > 2 || std::abs(a.y - b.y) > 2 || std::abs(a.width - b.width) > 2
                || std::abs(a.height - b.height) > 2)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(m_display, inPlace));

    // Already where they belong: nothing to move.
    EXPECT_EQ(restore(*access, target), 0);

    // A window closed since it was saved is skipped; the others still move.
    Child gamma;
    startWindows(gamma, {QStringLiteral("Gamma|Gamma notes|normal|400,500,200,150")});
    const auto withGamma = capture(*access);
    ASSERT_TRUE(withGamma);
    ASSERT_EQ(withGamma->size(), 3);
    // Read while Gamma is still listed. The end of its process does not mean that the manager has
    // dropped the window, so the test also waits for the count to fall by one.
    const int listed = clientCount(m_display);
    gamma.process->terminate();
    ASSERT_TRUE(gamma.process->waitForFinished(5000));
    ASSERT_TRUE(waitUntil(m_display, [&] { return clientCount(m_display) == listed - 1; }));
    // The first two records hold the original places, 100 away from where the windows stand now.
    // Gamma's record is the newest and so the third; it is shifted as well, so it would count if
    // its window were still there. Hence 2 and not 3.
    QList<WindowRecord> back = *captured;
    back.append((*withGamma)[2]);
    back.last().x -= 100;
    EXPECT_EQ(restore(*access, back), 2);
}

TEST_F(WindowManagerTest, readsOddPropertiesLenientlyAndBounded)
{
    TestSupport::X11TestDisplay other;
    xcb_connection_t* c = other.connection().get();
    const auto makeClient = [&](const QByteArray& className, const QByteArray& netName, int x) {
        const xcb_window_t window = other.createWindow({QRect(x, 300, 150, 100)});
        // Any process id but the test's own will do: windows of this process are left out of a
        // capture, and these must be read.
        other.setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {1});
        // WM_CLASS holds two strings, each ended by a zero byte: the instance name, here in lower
        // case, and then the class, which becomes the record's application id.
        const QByteArray wmClass = className.toLower() + '\0' + className + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, wmClass.size(),
                            wmClass.constData());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, other.atom("_NET_WM_NAME"), other.atom("UTF8_STRING"), 8,
                            netName.size(), netName.constData());
        return window;
    };
    makeClient("Odd", "Caf\xC3\xA9 \xFF\xFE", 100);
    const xcb_window_t huge = makeClient("Huge", QByteArray(200 * 1024, 'h'), 400);
    // A window type of the wrong type reads as no type: a plain window.
    other.setCardinals(huge, "_NET_WM_WINDOW_TYPE", XCB_ATOM_CARDINAL, {7, 8, 9});
    // No WM_CLASS: no application to belong to.
    const xcb_window_t nameless = other.createWindow({QRect(700, 300, 150, 100)});
    other.setCardinals(nameless, "_NET_WM_PID", XCB_ATOM_CARDINAL, {1});
    other.sync();
    // The window without a class is listed too, so the two records expected below show that it was
    // read and passed over.
    ASSERT_TRUE(waitUntil(m_display, [&] { return clientCount(m_display) == 3; }));

    const auto access = makeAccess();
    const auto records = capture(*access);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    // Each of the two invalid bytes becomes one replacement character, and the valid text before
    // them is kept.
    EXPECT_EQ((*records)[0].title, QStringLiteral("Café \uFFFD\uFFFD"));
    EXPECT_EQ((*records)[1].bundleID, QStringLiteral("Huge"));
    EXPECT_EQ((*records)[1].title, QString(X11WindowAccess::maximumTitleLength, u'h'));
}

// Without a window manager the test writes the client list itself, so it can name windows that
// are already gone.
TEST(X11WindowAccessX11, skipsListedWindowsThatAreGone)
{
    TestSupport::X11TestDisplay display;
    ASSERT_TRUE(display.isConnected());
    const xcb_window_t gone = display.createWindow({QRect(10, 10, 50, 50)});
    const xcb_window_t kept = display.createWindow({QRect(60, 70, 80, 90)});
    for (const xcb_window_t window : {gone, kept}) {
        display.setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {1});
        xcb_change_property(display.connection().get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, 10, "kept\0Kept\0");
    }
    // The list names a destroyed window, an id that no window has, and only then the living one.
    // The failures come first, so the access must get past both to reach the window it should
    // return.
    display.setCardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {gone, 0x7fffff, kept});
    display.destroyWindow(gone);
    // The access asks over a connection of its own. Without this round trip its questions could
    // reach the server before the window is destroyed.
    display.sync();

    X11WindowAccess access;
    const auto records = capture(access);
    ASSERT_TRUE(records);
    // No name property was set, so the title is empty, yet the window still counts as a standard
    // one.
    const QList<WindowRecord> expected{{QStringLiteral("Kept"), QStringLiteral("Kept"), QString(), 60, 70, 80, 90}};
    EXPECT_EQ(*records, expected);
}

TEST(X11WindowAccessX11, aServerThatStopsAnsweringOnlyDelaysTheAnswerByTheDeadline)
{
    TestSupport::X11TestDisplay display;
    const xcb_window_t window = display.createWindow({QRect(60, 70, 80, 90)});
    display.setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {1});
    xcb_change_property(display.connection().get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                        8, 8, "kept\0Kept\0");
    display.setCardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, {window});
    display.sync();
    X11WindowAccess access;
    // Shows that the window can be read at all, and that the access was connected before the
    // server is held. An empty result later is then due to the grab alone.
    ASSERT_EQ(capture(access)->size(), 1);

    // While another client holds the server, it answers nobody else.
    xcb_grab_server(display.connection().get());
    // Makes sure that the grab is in force before the timing starts.
    display.sync();
    QElapsedTimer timer;
    timer.start();
    const auto whileHeld = capture(access);
    // The record asks for a place well away from 60,70, so the 0 expected below cannot mean that
    // the window was already in place.
    const auto movedWhileHeld = restore(access, {{QStringLiteral("Kept"), {}, {}, 0, 0, 80, 90}});
    // Taken before the grab is released, so it covers just the two calls made while the server was
    // silent. The limit below allows each of them three reply timeouts.
    const qint64 elapsed = timer.elapsed();
    xcb_ungrab_server(display.connection().get());
    display.sync();

    ASSERT_TRUE(whileHeld);
    EXPECT_TRUE(whileHeld->isEmpty());
    EXPECT_EQ(movedWhileHeld, 0);
    EXPECT_LT(elapsed, 2 * 3 * X11WindowAccess::replyTimeout.count());
    // The replies that came late are dropped, so the connection is as good as before.
    const auto after = capture(access);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 1);
}

TEST(X11WindowAccessX11, aServerThatGoesAwayLeavesNothingToReadOrMove)
{
    // A server of its own can be ended in the middle of the test without taking away the display
    // that the other tests use.
    auto server = std::make_unique<TestSupport::PrivateXServer>();
    ASSERT_TRUE(server->isValid());
    X11WindowAccess access(server->display());
    ASSERT_TRUE(access.isAvailable());
    server.reset();

    const auto records = capture(access);
    // An answer must still arrive, even with the connection broken. None here would mean that the
    // call hung until the helper's limit.
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->isEmpty());
    EXPECT_EQ(restore(access, {{QStringLiteral("A"), {}, {}, 0, 0, 10, 10}}), 0);
    EXPECT_FALSE(access.isAvailable());
}

TEST_F(WindowManagerTest, aSavedLayoutComesBackAndUndoPutsTheWindowsBack)
{
    Child windows;
    startWindows(windows, {QStringLiteral("Alpha|Alpha one|normal|100,120,300,200"),
                           QStringLiteral("Beta|Beta main|normal|700,400,250,180")});
    // Shared, because the manager's environment holds the access while the test also moves and
    // reads windows through it directly.
    const std::shared_ptr<X11WindowAccess> access = makeAccess();
    HubCore::InMemoryDefaults defaults;
    LayoutStore store(defaults);
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualScheduler scheduler;
    LayoutManager::Environment environment;
    environment.windows = access;
    environment.activityCenter = &poster;
    environment.currentSetup = [] { return DisplaySetup::current(); };
    environment.now = [] { return QDateTime::currentDateTimeUtc(); };
    environment.isTrusted = [](QObject*, LayoutManager::TrustAnswer answer) { answer(true); };
    environment.scheduler = &scheduler;
    // Declared last and so destroyed first, while the store, poster and scheduler it was given
    // still exist.
    LayoutManager manager(store, QStringLiteral("windowLayouts"), environment);

    const auto saved = answer<std::expected<std::optional<SavedLayout>, LayoutManager::Refusal>>(
        [&](QObject*, auto done) { manager.saveCurrent(QStringLiteral("Desk"), done); });
    // The result has three layers: an answer in time, an answer that is no refusal, and a layout
    // inside it. Each must hold before the three dereferences below.
    ASSERT_TRUE(saved && *saved && **saved);
    const SavedLayout layout = ***saved;
    ASSERT_EQ(layout.windows.size(), 2);
    EXPECT_EQ(layout.setup, DisplaySetup::current());

    // The windows are moved through the access and not through the manager, as if the user had
    // moved them. This is also the arrangement that the undo has to bring back.
    QList<WindowRecord> away = layout.windows;
    for (WindowRecord& record : away) {
        record.x += 150;
        record.y += 90;
    }
    ASSERT_EQ(restore(*access, away), 2);
    // A capture that gives no answer counts as an empty list, which cannot match two records, so
    // the wait simply goes on.
    ASSERT_TRUE(waitUntil(m_display, [&] { return standsAt(capture(*access).value_or(QList<WindowRecord>{}), away); }));

    const auto moved = answer<std::expected<int, LayoutManager::Refusal>>(
        [&](QObject*, auto done) { manager.restore(layout.id, true, done); });
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 2);
    EXPECT_TRUE(waitUntil(m_display,
                          [&] { return standsAt(capture(*access).value_or(QList<WindowRecord>{}), layout.windows); }));
    EXPECT_EQ(poster.posted.size(), 1u);

    const auto undone = answer<std::expected<void, LayoutManager::Refusal>>(
        [&](QObject*, auto done) { manager.undoRestore(done); });
    ASSERT_TRUE(undone && *undone);
    // Undo returns to where the windows stood just before the restore, not to the saved layout:
    // "Alpha one" goes from 250,210 to 100,120 and back to 250,210.
    EXPECT_TRUE(waitUntil(m_display, [&] { return standsAt(capture(*access).value_or(QList<WindowRecord>{}), away); }));
    EXPECT_EQ(manager.lastOutcome(), LayoutManager::Outcome::undone(2));
    EXPECT_FALSE(manager.isBusy());
}

// The frame captured is the one a restore gives back, with or without a border of the client's
// own: ten rounds of scrambling and restoring end where they began, to the pixel.
TEST_F(WindowManagerTest, tenRestoresOfBorderedAndBorderlessWindowsEndExactlyWhereTheyBegan)
{
    Child windows;
    startWindows(windows, {QStringLiteral("Alpha|Alpha one|normal|101,120,300,200"),
                           QStringLiteral("Beta|Beta main|bordered|700,400,250,180")});
    const auto access = makeAccess();
    const auto saved = capture(*access);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 2);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QList<WindowRecord> away = *saved;
        for (WindowRecord& record : away) {
            // The shift grows with the round, from 40,30 to 103,75, so no round can pass on a
            // frame left over from the one before. Even the smallest is far above the tolerance,
            // so both windows must move each time.
            record.x += 40 + 7 * round;
            record.y += 30 + 5 * round;
        }
        ASSERT_EQ(restore(*access, away), 2);
        // Compared exactly and without waiting. A border counted wrongly by one pixel would pass
        // the two-pixel tolerance and add up over the rounds. The restore is also expected to
        // answer only once the windows are in their new places.
        EXPECT_EQ(capture(*access), away);
        ASSERT_EQ(restore(*access, *saved), 2);
        EXPECT_EQ(capture(*access), *saved);
    }
}

TEST_F(WindowManagerTest, aMaximizedOrShadedWindowIsFreedBeforeItMovesAndASavedMaximizedOneComesBackMaximized)
{
    Child windows;
    startWindows(windows, {QStringLiteral("Alpha|Alpha one|normal|100,120,300,200"),
                           QStringLiteral("Beta|Beta main|bordered|700,400,250,180"),
                           QStringLiteral("Gamma|Gamma wide|maximized|200,200,320,240")});
    const xcb_window_t alpha = clientNamed(m_display, "Alpha one");
    const xcb_window_t beta = clientNamed(m_display, "Beta main");
    const xcb_window_t gamma = clientNamed(m_display, "Gamma wide");
    ASSERT_NE(alpha, XCB_WINDOW_NONE);
    // A window can be listed before the manager has maximized it, and capturing too early would
    // save it as a plain one.
    ASSERT_TRUE(waitUntil(m_display, [&] { return hasStates(m_display, gamma, maximizedStates); }));
    const auto access = makeAccess();
    const auto saved = capture(*access);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 3);
    EXPECT_FALSE((*saved)[0].maximized);
    EXPECT_TRUE((*saved)[2].maximized) << "saved as maximized";

    // Each window gets a different change: Alpha goes from plain to maximized, Beta from plain to
    // shaded, and Gamma from maximized to plain. One restore must undo all three.
    changeState(m_display, alpha, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    changeState(m_display, beta, 1, "_NET_WM_STATE_SHADED");
    changeState(m_display, gamma, 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    // The three messages are only requests. The restore must not start until the manager has
    // carried out every one of them.
    ASSERT_TRUE(waitUntil(m_display, [&] {
        return hasStates(m_display, alpha, maximizedStates)
               && hasStates(m_display, beta, {QStringLiteral("_NET_WM_STATE_SHADED")})
               && hasNoStates(m_display, gamma, maximizedStates);
    }));
    const auto changed = capture(*access);
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->size(), 3);
    ASSERT_TRUE((*changed)[0].maximized);

    EXPECT_EQ(restore(*access, *saved), 3);
    // The states are read at once, without a wait, so the restore must have finished its state
    // changes before it answered.
    EXPECT_TRUE(hasNoStates(m_display, alpha, maximizedStates));
    EXPECT_TRUE(hasNoStates(m_display, beta, {QStringLiteral("_NET_WM_STATE_SHADED")}));
    EXPECT_TRUE(hasStates(m_display, gamma, maximizedStates));
    const auto after = capture(*access);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->size(), 3);
    // The plain windows must match their records exactly, frame included. For Gamma the flag is
    // checked here, and the last restore shows that its frame fits as well.
    EXPECT_EQ((*after)[0], (*saved)[0]);
    EXPECT_EQ((*after)[1], (*saved)[1]);
    EXPECT_TRUE((*after)[2].maximized);
    EXPECT_EQ(restore(*access, *saved), 0) << "all in place, maximized as saved";
}

// A move the manager does not carry out is no move: a window that keeps to a larger minimum
// size stays unmoved in the count.
TEST_F(WindowManagerTest, countsOnlyWindowsThatReachedTheirFrame)
{
    Child windows;
    startWindows(windows, {QStringLiteral("Alpha|Alpha one|normal|100,120,300,200")});
    const xcb_window_t alpha = clientNamed(m_display, "Alpha one");
    ASSERT_NE(alpha, XCB_WINDOW_NONE);
    xcb_size_hints_t hints{};
    // The minimum equals the present size. The record below asks for 120 by 80, so a manager that
    // respects the hint leaves the width 180 too large. The window may shift by 50, but it does
    // not reach its frame and is not counted.
    xcb_icccm_size_hints_set_min_size(&hints, 300, 200);
    xcb_icccm_set_wm_normal_hints(m_display.connection().get(), alpha, &hints);
    m_display.sync();
    const auto access = makeAccess();
    const auto saved = capture(*access);
    ASSERT_TRUE(saved);
    QList<WindowRecord> smaller = *saved;
    smaller[0].x += 50;
    smaller[0].width = 120;
    smaller[0].height = 80;
    EXPECT_EQ(restore(*access, smaller), 0);
}

TEST_F(WindowManagerTest, readsACompoundTextTitleThroughTheTextConversion)
{
    Child windows;
    // The "compound" kind gives the window a compound text title. Greek letters are outside
    // Latin-1, so reading the bytes as a plain legacy name could not give this text.
    startWindows(windows, {QStringLiteral("Greek|Γειά σου κόσμε|compound|100,120,300,200")});
    const auto access = makeAccess();
    const auto records = capture(*access);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ((*records)[0].title, QStringLiteral("Γειά σου κόσμε"));
}
