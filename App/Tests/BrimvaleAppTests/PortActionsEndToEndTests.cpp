/*
 * Runs the real application on a private bus and checks its port actions against a real listening
 * process. Calls go through gdbus, or straight over D-Bus connections where their number or their
 * timing matters. Every test makes the bus, then the listener, then the application, and waits for
 * the application to own its service name before calling it. Locals are destroyed in reverse
 * order, so the application goes before the bus it talks on. Between them the tests cover listing
 * and stopping a port, a flood of parallel queries, and the module turned off.
 */
#include <TestSupport/AutomationCall.h>
#include <TestSupport/RunningApplication.h>
#include <TestSupport/PrivateBus.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using TestSupport::gdbus;
using TestSupport::GdbusAnswer;

constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

using TestSupport::RunningApplication;

// The settings the application starts with. The last test passes an empty object instead and finds
// the module off.
const QByteArray portManagerOn = R"({"module.portManager.enabled": true})";

// A listener of the test's own, on a low port so that the summary, which names the lowest
// three, names it; it quits on SIGTERM. The search starts at a random port: tests running at
// once would otherwise take turns on one port, and one would stop the other's listener.
class Listener {
public:
    Listener()
    {
        // The scan runs from the random start up to 1999 and then wraps to 1100, so it tries every
        // port in the range once. The line is printed after listen, so a reader of it can count on
        // the port being open, and it is flushed because Python holds back output to a pipe. The
        // sleep bounds the life of a process left behind.
        m_process.start(QStringLiteral("python3"),
                        {"-c", "import random, socket, time\n"
                               "s = socket.socket()\n"
                               "start = random.randrange(1100, 2000)\n"
                               "for port in list(range(start, 2000)) + list(range(1100, start)):\n"
                               "    try:\n"
                               "        s.bind(('127.0.0.1', port))\n"
                               "        break\n"
                               "    except OSError:\n"
                               "        pass\n"
                               "s.listen()\n"
                               "print('ready', s.getsockname()[1], flush=True)\n"
                               "time.sleep(600)\n"});
        // One deadline for the whole wait: output that arrives without a full line does not start
        // the time again. The loop also ends when the process exits or never starts, as
        // waitForReadyRead then returns false.
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (!m_process.canReadLine() && m_process.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        // A line such as "ready 1342" splits in two and gives port "1342". If nothing was read,
        // the split gives a single empty piece, port stays empty, and problem takes the error
        // output; the tests check port first.
        const QList<QByteArray> ready = m_process.readLine().trimmed().split(' ');
        if (ready.size() == 2 && ready[0] == "ready")
            port = QString::fromLatin1(ready[1]);
        else
            problem = QString::fromUtf8(m_process.readAllStandardError()) + m_process.errorString();
    }
    // Covers the tests in which nobody stopped the listener. Waiting after the kill lets the
    // process be collected before its QProcess goes.
    ~Listener()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(timeoutMilliseconds);
        }
    }
    bool waitForExit() { return m_process.waitForFinished(timeoutMilliseconds); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    QString port;
    // Why it did not start.
    QString problem;

private:
    QProcess m_process;
};

// Writes the parameters in GVariant text form, the port as a string because it is an entity id:
// "1342" becomes {'port': <'1342'>}. A bare number is refused, as the error rows show.
QString stopCall(const QString& port) { return QStringLiteral("{'port': <'%1'>}").arg(port); }

} // namespace

TEST(PortActionsEndToEnd, showsAndStopsARealListener)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    Listener listener;
    ASSERT_FALSE(listener.port.isEmpty()) << listener.problem.toStdString();
    RunningApplication app(bus.address(), portManagerOn);
    // A call made before the name has an owner would have nobody to answer it.
    ASSERT_TRUE(bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const GdbusAnswer shown = gdbus(bus.address(), QStringLiteral("Perform"), {"ListeningPortsIntent", "{}"});
    ASSERT_EQ(shown.exitCode, 0) << shown.error.toStdString();
    EXPECT_TRUE(shown.output.contains(listener.port + QStringLiteral(" (python3)"))) << shown.output.toStdString();
    EXPECT_TRUE(shown.output.contains(QStringLiteral("listening"))) << shown.output.toStdString();

    // The first three digits with blanks around them: for port 1342 the query is "  134" and a
    // tab, and must still find 1342. So a query is trimmed and may be just the beginning of a
    // number.
    const GdbusAnswer found = gdbus(bus.address(), QStringLiteral("Match"),
                                    {"PortEntity", "  " + listener.port.left(3) + "\t"});
    ASSERT_EQ(found.exitCode, 0) << found.error.toStdString();
    EXPECT_TRUE(found.output.contains(QStringLiteral("'%1'").arg(listener.port))) << found.output.toStdString();
    // Upper case on purpose: the process is called python3, so names match whatever their case and
    // from a part of the name.
    const GdbusAnswer byName = gdbus(bus.address(), QStringLiteral("Match"), {"PortEntity", "PYTHON"});
    EXPECT_TRUE(byName.output.contains(QStringLiteral("'%1'").arg(listener.port))) << byName.output.toStdString();
    const GdbusAnswer resolved = gdbus(bus.address(), QStringLiteral("Resolve"),
                                       {"PortEntity", "['" + listener.port + "']"});
    EXPECT_TRUE(resolved.output.contains(QStringLiteral("python3"))) << resolved.output.toStdString();

    const GdbusAnswer stopped = gdbus(bus.address(), QStringLiteral("Perform"),
                                      {"StopPortIntent", stopCall(listener.port)});
    ASSERT_EQ(stopped.exitCode, 0) << stopped.error.toStdString();
    EXPECT_TRUE(stopped.output.contains(QStringLiteral("Stopped python3 on port %1.").arg(listener.port)))
        << stopped.output.toStdString();
    // The sentence above is what the application says; this checks that the process really ended.
    // It also makes sure the port is released before the next call tries to stop it again.
    EXPECT_TRUE(listener.waitForExit());

    const GdbusAnswer free = gdbus(bus.address(), QStringLiteral("Perform"),
                                   {"StopPortIntent", stopCall(listener.port)});
    // A free port is a normal answer on the output, not a D-Bus error.
    EXPECT_TRUE(free.output.contains(QStringLiteral("Nothing is listening on port %1.").arg(listener.port)))
        << free.output.toStdString();

    struct Row {
        const char* name;
        QString parameters;
        QString error;
    };
    // Two layers of refusal. A missing parameter or one of the wrong type fails with an Automation
    // error before its content matters. A string that is not a plain port number fails as a
    // malformed id: 65536 is one past the highest port, "+80" would pass a lenient number parser,
    // and thirty digits overflow a 64-bit integer.
    const std::vector<Row> rows{
        {"no port", "{}", "Automation.Error.MissingParameter"},
        {"a number, not an entity id", "{'port': <3000>}", "Automation.Error.WrongType"},
        {"port zero", "{'port': <'0'>}", "Error.MalformedID"},
        {"past the last port", "{'port': <'65536'>}", "Error.MalformedID"},
        {"a sign", "{'port': <'+80'>}", "Error.MalformedID"},
        {"letters", "{'port': <'http'>}", "Error.MalformedID"},
        {"Arabic-Indic digits", QStringLiteral("{'port': <'\u0663\u0660\u0660\u0660'>}"), "Error.MalformedID"},
        {"thirty digits", "{'port': <'" + QString(30, '9') + "'>}", "Error.MalformedID"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GdbusAnswer answer = gdbus(bus.address(), QStringLiteral("Perform"), {"StopPortIntent", row.parameters});
        EXPECT_NE(answer.exitCode, 0) << answer.output.toStdString();
        EXPECT_TRUE(answer.error.contains(row.error)) << answer.error.toStdString();
    }
    // An id of the wrong form names no port: left out, as an unknown one is.
    const GdbusAnswer badID = gdbus(bus.address(), QStringLiteral("Resolve"), {"PortEntity", "['-1', '+80']"});
    EXPECT_EQ(badID.exitCode, 0) << badID.error.toStdString();
    // GVariant text for an empty array of string triples; the type is spelled out because an empty
    // array cannot show it. Resolve drops bad ids where Perform reports them.
    EXPECT_EQ(badID.output.trimmed(), QStringLiteral("(@a(sss) [],)"));
    EXPECT_EQ(app.quit(), 0);
}

// Ten thousand port queries at once: one scan answers those that wait, the rest are refused as
// busy, and the application lives on and answers at once afterwards.
TEST(PortActionsEndToEnd, tenThousandParallelQueriesLeaveTheApplicationAnswering)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    Listener listener;
    ASSERT_FALSE(listener.port.isEmpty()) << listener.problem.toStdString();
    RunningApplication app(bus.address(), portManagerOn);
    ASSERT_TRUE(bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const auto query = [](const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            serviceName, QStringLiteral("/com/tessmerrow/brimvale/Automation"),
            QStringLiteral("com.tessmerrow.brimvale.Automation"), method);
        call.setArguments(arguments);
        return call;
    };
    // The bus keeps at most 128 pending replies per connection, so the callers are many.
    std::vector<QDBusConnection> callers;
    for (int index = 0; index < 100; ++index)
        callers.push_back(bus.newConnection(QStringLiteral("storm%1").arg(index)));
    std::vector<QDBusPendingCall> calls;
    // Call number index goes out on connection index % 100, so each connection carries 100 calls,
    // below the limit of 128. None waits for a reply, so they pile up at the application.
    for (int index = 0; index < 10'000; ++index)
        calls.push_back(callers[std::size_t(index % 100)].asyncCall(
            query(QStringLiteral("Suggested"), {QStringLiteral("PortEntity")})));
    // Waiting this way runs the event loop, which the replies need in order to arrive.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::ranges::all_of(calls, [](const QDBusPendingCall& call) { return call.isFinished(); }); },
        60'000));
    int answered = 0;
    int busy = 0;
    QString otherError;
    for (const QDBusPendingCall& call : calls) {
        const QDBusMessage reply = call.reply();
        if (reply.type() == QDBusMessage::ReplyMessage)
            ++answered;
        else if (reply.errorName() == QStringLiteral("com.tessmerrow.brimvale.Automation.Error.Busy"))
            ++busy;
        else
            otherError = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    }
    // How many are answered and how many are refused depends on timing, so just the sum is fixed.
    // Any third kind of reply breaks the sum, and the last such error is printed.
    EXPECT_GE(answered, 1);
    EXPECT_EQ(answered + busy, 10'000) << otherError.toStdString();

    QElapsedTimer clock;
    clock.start();
    // Sent from this process rather than through gdbus, so the time measured does not include
    // starting a program.
    QDBusPendingCall described = bus.connection().asyncCall(query(QStringLiteral("Describe"), {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return described.isFinished(); }, timeoutMilliseconds));
    EXPECT_EQ(described.reply().type(), QDBusMessage::ReplyMessage);
    // Much stricter than the wait above, which is there to keep a stuck application from hanging
    // the test.
    EXPECT_LT(clock.elapsed(), 100) << "answering at once again";
    // A port query has to work again too, with real content and not Busy.
    const GdbusAnswer suggested = gdbus(bus.address(), QStringLiteral("Suggested"), {"PortEntity"});
    EXPECT_TRUE(suggested.output.contains(QStringLiteral("'%1'").arg(listener.port))) << suggested.output.toStdString();
    EXPECT_EQ(app.quit(), 0);
}

TEST(PortActionsEndToEnd, answersForTheModuleWhileItIsOff)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    Listener listener;
    ASSERT_FALSE(listener.port.isEmpty()) << listener.problem.toStdString();
    RunningApplication app(bus.address(), "{}");
    ASSERT_TRUE(bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const GdbusAnswer stop = gdbus(bus.address(), QStringLiteral("Perform"),
                                   {"StopPortIntent", stopCall(listener.port)});
    EXPECT_TRUE(stop.output.contains(QStringLiteral("Port Manager is turned off. Turn it on in Brimvale settings.")))
        << stop.output.toStdString() << stop.error.toStdString();
    // The refusal must come without side effects: the process is still there after the stop was
    // turned down.
    EXPECT_TRUE(listener.isRunning());
    const GdbusAnswer suggested = gdbus(bus.address(), QStringLiteral("Suggested"), {"PortEntity"});
    // Turned off, the module offers no ports to pick from, yet an id that was picked earlier still
    // resolves below.
    EXPECT_FALSE(suggested.output.contains(listener.port)) << suggested.output.toStdString();
    const GdbusAnswer resolved = gdbus(bus.address(), QStringLiteral("Resolve"),
                                       {"PortEntity", "['" + listener.port + "']"});
    EXPECT_TRUE(resolved.output.contains(QStringLiteral("'%1'").arg(listener.port))) << "a saved port still resolves";
    EXPECT_EQ(app.quit(), 0);
}
