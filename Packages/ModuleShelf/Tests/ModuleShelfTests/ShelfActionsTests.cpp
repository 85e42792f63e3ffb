/*
 * Runs the live shelf actions against mock D-Bus services on a private bus, with a stub script on
 * PATH in place of the real chooser. The tests cover when sharing is offered, what the chooser is
 * started with, that a silent service does not block the event loop, and that revealing files
 * sends a single request. Answers arrive through the event loop, so the tests keep it turning
 * until a condition holds or the time limit runs out.
 */
#include <ModuleShelf/Actions/ShelfActions.h>

#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/PrivateBus.h>

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace ModuleShelf;
using TestSupport::PrivateBus;

namespace {

const QString kdeConnect = QStringLiteral("org.kde.kdeconnect");
const QString daemonPath = QStringLiteral("/modules/kdeconnect");
const QString daemonInterface = QStringLiteral("org.kde.kdeconnect.daemon");
// An upper limit for each wait, not a delay: a wait ends as soon as its condition holds.
constexpr int waitMs = 5000;

using TestSupport::ok;

// A daemon with one reachable paired phone and one device that is neither.
bool startDaemon(PrivateBus& bus)
{
    // The mock's method takes two booleans and leaves out 'far' only when both are true. A caller
    // that drops either filter gets two devices and fails the comparison with 'phone' alone.
    return bus.startMock(kdeConnect, daemonPath, daemonInterface)
           && ok(bus.mock(kdeConnect, daemonPath, QStringLiteral("AddMethod"),
                          {daemonInterface, QStringLiteral("devices"), QStringLiteral("bb"), QStringLiteral("as"),
                           QStringLiteral("ret = ['phone'] if args[0] and args[1] else ['phone', 'far']")}));
}

// Puts a chooser on PATH that writes its arguments to a file and ends.
class StubChooser {
public:
    StubChooser() : m_oldPath(qgetenv("PATH"))
    {
        // The stub must carry the name of the program the action starts, or it would not be found
        // in its place.
        const QString script = m_dir.filePath(QStringLiteral("kdeconnect-handler"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // Writes one line per argument and appends, so both an argument split in two and a second
        // run would show up as extra lines.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/calls\"\n");
        // Closed before use: the script has to be complete on disk, and Linux refuses to run a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put in front so that the stub wins over an installed chooser. The old entries stay,
        // because the script itself needs dirname.
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_oldPath);
    }
    ~StubChooser() { qputenv("PATH", m_oldPath); }
    QByteArray calls() const
    {
        // The file appears with the first run, so a missing one means the chooser was not started.
        QFile file(m_dir.filePath(QStringLiteral("calls")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

// Asks and turns the event loop until the answer comes; none when it does not.
std::optional<bool> canShare(const ShelfActions& actions, const QList<QUrl>& urls)
{
    // Lives only as long as this call, so an answer that comes after the time limit is dropped and
    // not written to a local that is gone.
    QObject context;
    std::optional<bool> answer;
    actions.canAirDrop(urls, &context, [&answer](bool can) { answer = can; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, waitMs))
        return std::nullopt;
    return answer;
}

} // namespace

TEST(ShelfActions, SharingGoesToThePhoneLinkChooserOnlyWithAReachableDevice)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    HubCore::ProcessRunner runner;
    StubChooser chooser;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/home/u/a b.txt"))};

    EXPECT_TRUE(ShelfActions::reachableDevices(bus.connection()).isEmpty());
    // The result is an optional, so this fails on a missing answer as well as on a yes.
    EXPECT_EQ(canShare(actions, files), false) << "no daemon, no share control";
    // Asked on purpose while there is no daemon. It has to be settled before the daemon starts, or
    // its check could find the phone after all and run the chooser.
    actions.airDrop(files);
    // Its check ran (off the main thread) and its answer came before the daemon did.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_TRUE(startDaemon(bus));
    EXPECT_EQ(ShelfActions::reachableDevices(bus.connection()), QStringList{"phone"});
    EXPECT_EQ(canShare(actions, files), true);
    // With a device in reach, an empty list must still answer no.
    EXPECT_EQ(canShare(actions, {}), false);
    EXPECT_TRUE(chooser.calls().isEmpty()) << "the share asked while there was no daemon did nothing";
    actions.airDrop(files);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.calls().isEmpty(); }, waitMs));
    EXPECT_EQ(chooser.calls(), "file:///home/u/a%20b.txt\n") << "one run, the URL as one argument";
}

// A daemon that never answers holds up nothing: the check answers no after its half second,
// and a timer on the event loop fires on time meanwhile.
TEST(ShelfActions, ASilentPhoneLinkServiceNeverStallsTheIsland)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    ASSERT_TRUE(bus.startMock(kdeConnect, daemonPath, daemonInterface));
    // Sleeps for 3 seconds, far beyond the half second allowed, and would then name a phone. A
    // check that waited it out would answer yes, so the expected no can't come from the daemon's
    // reply.
    ASSERT_TRUE(ok(bus.mock(kdeConnect, daemonPath, QStringLiteral("AddMethod"),
                            {daemonInterface, QStringLiteral("devices"), QStringLiteral("bb"), QStringLiteral("as"),
                             QStringLiteral("import time\ntime.sleep(3)\nret = ['phone']")})));
    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());

    QElapsedTimer clock;
    clock.start();
    // Stays at -1 unless the timer runs, which the check for at least 0 below relies on.
    qint64 timerFired = -1;
    QTimer::singleShot(50, [&] { timerFired = clock.elapsed(); });
    QObject context;
    std::optional<bool> answer;
    actions.canAirDrop({QUrl::fromLocalFile(QStringLiteral("/home/u/a.txt"))}, &context,
                       [&](bool can) { answer = can; });
    EXPECT_LT(clock.elapsed(), 100) << "the call does not wait for the daemon";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, waitMs));
    EXPECT_EQ(answer, false);
    EXPECT_GE(timerFired, 0);
    // The limit lies below the half second: a check that blocked the loop for its whole wait would
    // hold the 50 ms timer back past 400.
    EXPECT_LT(timerFired, 400) << "the timer fired on time while the daemon was silent";
    // Rules out a no given at once, without waiting for the daemon; 450 leaves some slack below
    // 500 for timer precision.
    EXPECT_GE(clock.elapsed(), 450) << "the daemon had its half second";
}

namespace {

// The lists of the ShowItems requests the mock file manager got, in order.
QList<QStringList> showItemsCalls(PrivateBus& bus)
{
    QList<QStringList> shown;
    const auto calls = bus.mockCalls(QStringLiteral("org.freedesktop.FileManager1"),
                                     QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("ShowItems"));
    // A failed query counts as no calls, so a caller that polls simply tries again. A request
    // without arguments still adds an empty list, which keeps the number of requests right.
    for (const QVariantList& arguments : calls.value_or(QList<QVariantList>()))
        shown.append(arguments.isEmpty() ? QStringList() : qdbus_cast<QStringList>(arguments.constFirst()));
    return shown;
}

} // namespace

TEST(ShelfActions, RevealShowsAllExistingFilesInOneRequest)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    const QString manager = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    ASSERT_TRUE(bus.startMock(manager, path, manager));
    // The signature is a list of strings followed by one string; the method returns nothing.
    ASSERT_TRUE(ok(bus.mock(manager, path, QStringLiteral("AddMethod"),
                            {manager, QStringLiteral("ShowItems"), QStringLiteral("ass"), QString(), QString()})));
    QTemporaryDir dir;
    QStringList names;
    // Enough files that sending them one by one or in small batches would show up as several
    // requests.
    for (int index = 0; index < 30; ++index) {
        const QString name = dir.filePath(QStringLiteral("shown %1.txt").arg(index));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        names.append(name);
    }
    QList<QUrl> shelf;
    QStringList expected;
    for (const QString& name : names) {
        shelf.append(QUrl::fromLocalFile(name));
        // The names contain a space, so the expected form is the encoded one, such as
        // "shown%200.txt".
        expected.append(QUrl::fromLocalFile(name).toString(QUrl::FullyEncoded));
    }
    // Placed between existing files, so leaving it out must not disturb the order of the others.
    shelf.insert(1, QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.txt"))));

    HubCore::ProcessRunner runner;
    const ShelfActions actions = ShelfActions::live(runner, bus.connection());
    actions.reveal(shelf);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showItemsCalls(bus).isEmpty(); }, waitMs));
    EXPECT_EQ(showItemsCalls(bus), QList<QStringList>{expected}) << "one request, the gone file left out";
}
