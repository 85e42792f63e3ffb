/*
 * Drives the running application from outside, over a private session bus and a private X server,
 * to show that a saved layout really moves windows back. A real window manager and a helper
 * program with two windows are started first, then the application. Requests go through `gdbus`,
 * while the positions are read and changed through the test's own X connection, so the
 * application's answers are checked against what the server shows. Window moves arrive late, so
 * positions and counts are polled with a deadline.
 */
#include <TestSupport/RunningApplication.h>

#include <ModuleWindowLayouts/Accessibility/X11WindowAccess.h>

#include <HubCore/Platform/X11/XcbReply.h>

#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <optional>

namespace {

using namespace std::chrono_literals;
using ModuleWindowLayouts::WindowRecord;
using ModuleWindowLayouts::X11WindowAccess;

const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");
constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;

// `gdbus call` on the automation object, as a script would; the printed answer, or the error.
QString gdbus(const QString& busAddress, const QString& method, const QStringList& arguments)
{
    // The whole environment is kept so that `gdbus` is still found on the path; the bus address
    // alone is replaced, which points `--session` at the private bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gdbus"), QStringList{"call", "--session", "--dest", serviceName, "--object-path",
                                                       "/com/tessmerrow/brimvale/Automation", "--method",
                                                       "com.tessmerrow.brimvale.Automation." + method}
                                               + arguments);
    // Also reached when `gdbus` cannot be started. The fixed text matches no expected answer, so
    // the caller's comparison fails and shows it.
    if (!process.waitForFinished(timeoutMilliseconds))
        return QStringLiteral("<no answer>");
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // After a refused call the exit code is not 0 and the D-Bus error name is on standard error,
    // which the malformed ID check at the end of the test searches.
    return process.exitCode() == 0 ? output : QString::fromUtf8(process.readAllStandardError()).trimmed();
}

// The first quoted text of a printed answer, with the typographic quotes gdbus escapes put back.
QString firstString(QString printed)
{
    printed.replace(QStringLiteral("\\u201c"), QStringLiteral("\u201C"))
        .replace(QStringLiteral("\\u201d"), QStringLiteral("\u201D"));
    // `('Saved “Desk” with 2 windows.',)` gives the text between the two single quotes. Without
    // such a pair the whole text comes back, so an error message shows up unshortened in the
    // failed comparison.
    const qsizetype start = printed.indexOf(QLatin1Char('\''));
    const qsizetype end = printed.indexOf(QLatin1Char('\''), start + 1);
    return start < 0 || end < 0 ? printed : printed.mid(start + 1, end - start - 1);
}

// Waits for `done`, woken by the server's events on the root window, never longer than `limit`.
bool waitUntil(TestSupport::X11TestDisplay& display, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 10s)
{
    xcb_connection_t* c = display.connection().get();
    // Property changes cover the window manager's lists on the root window; substructure events
    // cover its child windows being mapped, moved or destroyed.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, display.root(), XCB_CW_EVENT_MASK, &mask);
    // The mask must be in force before the first `done()`, or a change between that check and the
    // wait would wake nobody.
    display.sync();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The events serve as a wake-up call and their content is ignored. Left unread, they would
        // keep the descriptor readable and turn the wait below into a busy loop.
        while (HubCore::XcbEvent event{xcb_poll_for_event(c)}) {
        }
        // Rounded up, so 0.4 ms left counts as 1 ms and does not end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return done();
        // Requests made inside `done()` can pull events off the socket, and the loop above then
        // discards them. The 200 ms cap makes sure the condition is looked at again even if
        // nothing more arrives.
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&readable, 1, int(std::min<long>(left.count(), 200)));
    }
    return true;
}

// Turns the asynchronous capture into a call that waits. After a timeout the list is empty, which
// the callers' size checks reject.
QList<WindowRecord> capture(X11WindowAccess& access)
{
    QObject context;
    QEventLoop loop;
    QList<WindowRecord> result;
    access.capture(&context, [&](QList<WindowRecord> records) {
        result = std::move(records);
        loop.quit();
    });
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// Waits for the callback but ignores its count, and a timeout looks the same to the caller.
// Whether the windows really moved has to be checked afterwards with `standsAt`.
void restore(X11WindowAccess& access, const QList<WindowRecord>& records)
{
    QObject context;
    QEventLoop loop;
    access.restore(records, &context, [&](int) { loop.quit(); });
    QTimer::singleShot(timeoutMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Compares frames by index, so both lists must come in the same order. Each value may differ by 2
// pixels: 50 against 52 passes, 50 against 53 does not. Two empty lists count as equal.
bool standsAt(const QList<WindowRecord>& now, const QList<WindowRecord>& target)
{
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

// Reads the list the window manager keeps, so a window that is mapped but not managed is not
// counted.
int clientCount(const TestSupport::X11TestDisplay& display)
{
    return int(display.cardinals(display.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).size());
}

// A child process on the private display, ended when the test ends.
struct Child {
    Child(const QByteArray& display, const QString& program, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        process.setProcessEnvironment(environment);
        // Errors go to the test's own output, while standard output stays readable here, which
        // `waitForReadyRead` relies on for the helper windows.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
    }
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            // A polite request first, then a kill after three seconds. The last wait collects the
            // process before `QProcess` is destroyed.
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
};

} // namespace

TEST(WindowLayoutsEndToEnd, savesAndRestoresALayoutThroughTheAutomationInterface)
{
    // Declared first and so destroyed last: the application, the windows and the window manager
    // end while their server and bus are still up.
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(x.isValid());
    ASSERT_TRUE(bus.isValid());
    TestSupport::X11TestDisplay display(x.display());
    ASSERT_TRUE(display.isConnected());

    Child wm(x.display(), QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(wm.process.waitForStarted(5000)) << "openbox is not installed";
    // Ready once it manages a probe window (one mapped too early stays unmanaged; try another).
    bool managed = false;
    for (int attempt = 0; attempt < 10 && !managed; ++attempt) {
        const xcb_window_t probe = display.createWindow({QRect(0, 0, 10, 10)});
        managed = waitUntil(
            display, [&] { return clientCount(display) == 1; }, 500ms);
        display.destroyWindow(probe);
    }
    ASSERT_TRUE(managed);
    // The probe has to leave the list first, or the count of 2 below could be the probe and one
    // real window.
    ASSERT_TRUE(waitUntil(display, [&] { return clientCount(display) == 0; }));

    Child windows(x.display(), QStringLiteral(BRIMVALE_TEST_WINDOWS),
                  {QStringLiteral("--window=Alpha|Alpha one|normal|10,20,100,60"),
                   QStringLiteral("--window=Beta|Beta main|normal|150,80,120,70")});
    ASSERT_TRUE(windows.process.waitForReadyRead(5000));
    ASSERT_TRUE(waitUntil(display, [&] { return clientCount(display) == 2; }));

    TestSupport::RunningApplication app(
        bus.address(), R"({"onboarding.completed": true, "module.windowLayouts.enabled": true})", x.display());
    ASSERT_TRUE(bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    // The screen is 320 by 200: every frame here stays inside it, so the window manager keeps them.
    X11WindowAccess access(x.display());
    const QList<WindowRecord> start = capture(access);
    ASSERT_EQ(start.size(), 2);

    EXPECT_EQ(firstString(gdbus(bus.address(), "Perform", {"SaveLayoutIntent", "{'name': <'Desk'>}"})),
              QStringLiteral("Saved \u201CDesk\u201D with 2 windows."));
    const QString listed = gdbus(bus.address(), "Suggested", {"LayoutEntity"});
    ASSERT_TRUE(listed.contains(QStringLiteral("'Desk'"))) << listed.toStdString();
    // The first quoted text is taken as the layout's ID; 36 characters is a UUID with hyphens and
    // without braces.
    const QString id = firstString(listed);
    ASSERT_EQ(id.size(), 36) << listed.toStdString();

    // Beta starts at 150,80 and is 120 by 70, so the shift by 40,30 puts its far corner at
    // 310,180, still on the screen.
    QList<WindowRecord> away = start;
    for (WindowRecord& record : away) {
        record.x += 40;
        record.y += 30;
    }
    restore(access, away);
    ASSERT_TRUE(waitUntil(display, [&] { return standsAt(capture(access), away); }));

    EXPECT_EQ(firstString(gdbus(bus.address(), "Perform", {"RestoreLayoutIntent", "{'layout': <'" + id + "'>}"})),
              QStringLiteral("Moved 2 windows into \u201CDesk\u201D."));
    EXPECT_TRUE(waitUntil(display, [&] { return standsAt(capture(access), start); }));

    // A well-formed ID that no layout has gets an ordinary answer, whereas text that is no UUID is
    // refused with a D-Bus error.
    const QString unknown = QStringLiteral("0F0E0D0C-0B0A-4908-8706-050403020100");
    EXPECT_EQ(firstString(gdbus(bus.address(), "Perform", {"RestoreLayoutIntent", "{'layout': <'" + unknown + "'>}"})),
              QStringLiteral("That layout no longer exists."));
    EXPECT_TRUE(gdbus(bus.address(), "Perform", {"RestoreLayoutIntent", "{'layout': <'not-a-layout'>}"})
                    .contains(QStringLiteral("com.tessmerrow.brimvale.Automation.Error.MalformedID")));

    EXPECT_EQ(app.quit(), 0);
}
