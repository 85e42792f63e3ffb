/*
 * Runs the application on an X server and a message bus of the test's own and drives it with gdbus
 * calls, comparing exit codes, printed answers, output lines and stored settings. A test sets up a
 * Session, starts the application with the settings it needs, waits until the service name has an
 * owner, makes its calls and expects exit code 0 from quit(). Settings are handed over at the
 * start, so a case that needs other settings starts another application. The last test also needs
 * a local sshd, which the application reaches through the ssh it finds in its PATH.
 */
#include <TestSupport/AutomationCall.h>
#include <TestSupport/RunningApplication.h>
#include <ModuleServerMonitor/Models/ServerJson.h>
#include <TestSupport/LocalSshServer.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;
// The name the application takes on the bus. Its having an owner is the sign the tests wait for
// before the first call.
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

using TestSupport::firstString;
using TestSupport::gdbus;
using TestSupport::GdbusAnswer;
using TestSupport::RunningApplication;

// The status board on and accepting, so the status actions have a board to land on.
const QByteArray boardAccepting = R"({"module.statusBoard.enabled": true, "statusBoard.acceptsStatuses": true})";

// In each test this is declared before the RunningApplication, so the application is destroyed
// first and does not lose its display or bus while it is still running.
struct Session {
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
};

} // namespace

// The steps share one application and build on each other: a status is shown, then cleared, and
// the second clearing relies on the board being empty.
TEST(AutomationEndToEnd, describesTheActionsAndRunsTheStatusActionsIslandAndFocusFilter)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    RunningApplication app(session.bus.address(), boardAccepting, session.x.display());
    // The actions are there as soon as the name is: no waiting for anything else.
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const GdbusAnswer described = gdbus(session.bus.address(), QStringLiteral("Describe"));
    ASSERT_EQ(described.exitCode, 0) << described.error.toStdString();
    QJsonParseError parseError;
    // gdbus prints the reply as a value in brackets, so the JSON has to be taken out of it first.
    // The parse error is kept because a failed parse gives an empty object, and the comparisons
    // below would then fail without telling why.
    const QJsonObject catalogue = QJsonDocument::fromJson(firstString(described.output).toUtf8(), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << described.output.toStdString();
    QStringList actions;
    for (const QJsonValue& action : catalogue.value("actions").toArray())
        actions << action.toObject().value("id").toString();
    // The application's own actions come first; each module's come after, checked by its own test.
    EXPECT_EQ(actions.mid(0, 3), (QStringList{"ShowStatusIntent", "ClearStatusIntent", "OpenIslandIntent"}));
    // A set drops repeated ids, so equal sizes mean that no id came twice.
    EXPECT_EQ(QSet<QString>(actions.begin(), actions.end()).size(), actions.size()) << "each action once";
    EXPECT_EQ(catalogue.value("focusFilter").toObject().value("title").toString(),
              QStringLiteral("Set Island Notifications"));
    const QJsonArray shortcuts = catalogue.value("shortcuts").toArray();
    // Only the shortcuts whose action is offered, each with its phrases.
    QMap<QString, QJsonArray> phrases;
    for (const QJsonValue& shortcut : shortcuts) {
        EXPECT_TRUE(actions.contains(shortcut.toObject().value("action").toString()));
        // Keyed by action: if one action had two shortcuts, the later phrases would replace the
        // earlier ones.
        phrases.insert(shortcut.toObject().value("action").toString(), shortcut.toObject().value("phrases").toArray());
    }
    // value() gives an empty array for an action without a shortcut, so a missing shortcut fails
    // the comparison and does not stop the test.
    EXPECT_EQ(phrases.value("ServerStatusIntent"),
              (QJsonArray{"Server status in Brimvale", "How are my servers in Brimvale"}));
    EXPECT_EQ(phrases.value("WhereIsMyShipmentIntent"),
              (QJsonArray{"Where is my shipment in Brimvale", "Track my shipment in Brimvale"}));
    EXPECT_EQ(phrases.value("OpenIslandIntent"), QJsonArray{"Open Brimvale"});

    // Parameters are written in GVariant text form. The braces make the dictionary and the angle
    // brackets wrap its value in a variant, which together give the a{sv} that Perform takes.
    const GdbusAnswer shown = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                    {"ShowStatusIntent", "{'statusTitle': <'Tests passed'>}"});
    ASSERT_EQ(shown.exitCode, 0) << shown.error.toStdString();
    EXPECT_EQ(firstString(shown.output), QStringLiteral("Shown in Brimvale: Tests passed."));
    // The bus reply and the application's output travel separately, so the line may come after the
    // answer and has to be waited for.
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Status from Automation \u00B7 Shortcuts: info")))
        << app.lines().join('\n').toStdString();
    // Read without waiting, so this line is expected to be there by the time the one above has
    // arrived.
    EXPECT_TRUE(app.lines().contains(QStringLiteral("The board holds 1 of at most 20 statuses")));

    // The number in the sentence comes from the single status shown above. With nothing left to
    // clear, the next call gets a sentence too and not an error.
    const GdbusAnswer cleared = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ClearStatusIntent", "{}"});
    EXPECT_EQ(firstString(cleared.output), QStringLiteral("Cleared one status.")) << cleared.error.toStdString();
    const GdbusAnswer again = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ClearStatusIntent", "{}"});
    EXPECT_EQ(firstString(again.output), QStringLiteral("There were no statuses to clear.")) << "the board is empty";

    const GdbusAnswer opened = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                     {"OpenIslandIntent", "{'module': <'statusBoard'>}"});
    EXPECT_EQ(opened.exitCode, 0) << opened.error.toStdString();
    // An action with nothing to say still answers with both parts, an empty text and an empty
    // dictionary. gdbus writes @a{sv} in front because an empty {} does not show its type.
    EXPECT_EQ(opened.output.trimmed(), QStringLiteral("('', @a{sv} {})"));

    const GdbusAnswer filtered = gdbus(session.bus.address(), QStringLiteral("ApplyFocusFilter"),
                                       {"{'peeks': <'none'>, 'hidesIndicators': <true>}"});
    EXPECT_EQ(firstString(filtered.output), QStringLiteral("Island: None")) << filtered.error.toStdString();
    // The filter goes through a method of its own and not through Perform. Its values must be in
    // the stored settings when they are read here, after the reply: the level as text, the switch
    // as a Boolean.
    const QJsonObject stored = app.storedDefaults();
    EXPECT_EQ(stored.value("notch.focusPeekLevel"), QJsonValue("none"));
    EXPECT_EQ(stored.value("notch.focusHidesIndicators"), QJsonValue(true));

    EXPECT_EQ(app.quit(), 0);
}

TEST(AutomationEndToEnd, answersEveryMalformedCallWithItsError)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    RunningApplication app(session.bus.address(), boardAccepting, session.x.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    // 33 entries, p0 to p32, one above the limit. Their names are unknown and the required title
    // is missing too, so the expected TooMany must win over both other errors.
    QStringList many;
    for (int index = 0; index < 33; ++index)
        many << QStringLiteral("'p%1': <'x'>").arg(index);
    struct Row {
        const char* name;
        QString method;
        QStringList arguments;
        QString error;
    };
    // Errors are given by the end of their name, since the printed message is searched for them.
    // Rows differ from a good call in one point where they can: "ShowStatus" lacks the end of the
    // id, 'Done' is refused for its capital, and <<'x'>> is a text wrapped once too often. 'Status
    // Board' is refused although 'statusBoard' is a valid module.
    const std::vector<Row> rows{
        {"an unknown action", "Perform", {"ShowStatus", "{}"}, "Automation.Error.UnknownAction"},
        {"an unknown parameter",
         "Perform",
         {"ShowStatusIntent", "{'statusTitle': <'x'>, 'colour': <'red'>}"},
         "Automation.Error.UnknownParameter"},
        {"a number for a text", "Perform", {"ShowStatusIntent", "{'statusTitle': <42>}"}, "Automation.Error.WrongType"},
        {"a variant in a variant",
         "Perform",
         {"ShowStatusIntent", "{'statusTitle': <<'x'>>}"},
         "Automation.Error.WrongType"},
        {"an object path for a text",
         "Perform",
         {"ShowStatusIntent", "{'statusTitle': <objectpath '/x'>}"},
         "Automation.Error.WrongType"},
        {"a state in another case",
         "Perform",
         {"ShowStatusIntent", "{'statusTitle': <'x'>, 'state': <'Done'>}"},
         "Automation.Error.UnknownOption"},
        {"the title missing",
         "Perform",
         {"ShowStatusIntent", "{'source': <'ci'>}"},
         "Automation.Error.MissingParameter"},
        {"a title too long",
         "Perform",
         {"ShowStatusIntent", "{'statusTitle': <'" + QString(5000, 'x') + "'>}"},
         "Automation.Error.TooLong"},
        {"too many entries", "Perform", {"ShowStatusIntent", "{" + many.join(", ") + "}"}, "Automation.Error.TooMany"},
        {"a module that is no option",
         "Perform",
         {"OpenIslandIntent", "{'module': <'Status Board'>}"},
         "Automation.Error.UnknownOption"},
        {"a switch as text", "ApplyFocusFilter", {"{'hidesIndicators': <'yes'>}"}, "Automation.Error.WrongType"},
        {"an unknown entity type", "Suggested", {"Nope"}, "Automation.Error.UnknownEntityType"},
        {"an unknown method", "Run", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    // One application answers all rows in turn, so a call that left it in a bad state would show
    // in the rows that follow.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GdbusAnswer answer = gdbus(session.bus.address(), row.method, row.arguments);
        // gdbus turns an error reply into a non-zero exit code and prints the error's name on its
        // error output.
        EXPECT_NE(answer.exitCode, 0) << answer.output.toStdString();
        EXPECT_TRUE(answer.error.contains(row.error)) << answer.error.toStdString();
    }
    // Several rows carry a usable title beside their mistake. Had one of them got as far as the
    // board, its "Status from" line would be in the output.
    EXPECT_FALSE(app.lines().join('\n').contains(QStringLiteral("Status from "))) << "no half-run action";

    const GdbusAnswer stillThere = gdbus(session.bus.address(), QStringLiteral("Describe"));
    EXPECT_EQ(stillThere.exitCode, 0) << stillThere.error.toStdString();
    EXPECT_EQ(app.quit(), 0);
}

TEST(AutomationEndToEnd, answersServerStatusWithTheServerMonitorsSentence)
{
    struct Row {
        const char* name;
        QByteArray defaults;
        QString sentence;
    };
    // A module that is off and a list without servers are ordinary answers here, sentences with
    // exit code 0, so a caller has something to read out in both cases.
    const std::vector<Row> rows{
        {"the module off", R"({"module.serverMonitor.enabled": false})",
         "Server Monitor is turned off. Turn it on in Brimvale settings."},
        {"no servers", R"({"module.serverMonitor.enabled": true})",
         "No servers have been added yet. Add one in Brimvale settings."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has other settings and these are read from the start, so each gets its own
        // application on its own bus.
        Session session;
        ASSERT_TRUE(session.x.isValid());
        ASSERT_TRUE(session.bus.isValid());
        RunningApplication app(session.bus.address(), row.defaults, session.x.display());
        ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

        const GdbusAnswer described = gdbus(session.bus.address(), QStringLiteral("Describe"));
        // Asked in both rows, so the action must be offered even while its module is off;
        // performing it is what tells the caller about that.
        EXPECT_TRUE(described.output.contains(QStringLiteral("ServerStatusIntent"))) << described.output.toStdString();

        const GdbusAnswer answer = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                         {"ServerStatusIntent", "{}"});
        EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
        EXPECT_EQ(firstString(answer.output), row.sentence);

        // The action takes no parameter called 'server', and the refusal must be the same whether
        // the module is on or off.
        const GdbusAnswer refused = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                          {"ServerStatusIntent", "{'server': <'web'>}"});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("Automation.Error.UnknownParameter")))
            << refused.error.toStdString();
        EXPECT_EQ(app.quit(), 0);
    }
}

TEST(AutomationEndToEnd, answersServerStatusAfterCheckingAServerOnTheLocalSshd)
{
    TestSupport::LocalSshServer sshd;
    // Without an installed sshd the test is skipped, unless CI is exactly "true". There it goes on
    // to the next assertion and fails, so a missing sshd cannot pass unnoticed.
    if (!sshd.isInstalled() && qEnvironmentVariable("CI") != QStringLiteral("true"))
        GTEST_SKIP() << "no sshd here";
    ASSERT_TRUE(sshd.isRunning()) << sshd.problem().toStdString();

    // Built with the module's own type and stored with its own encoder, so the entry has the form
    // in which the module writes its servers.
    ModuleServerMonitor::Server server;
    server.id = QUuid::createUuid();
    server.name = QStringLiteral("Local");
    server.host = QStringLiteral("127.0.0.1");
    server.port = sshd.port();
    server.user = sshd.user();
    // The encoded list is bytes, which JSON cannot hold, so it goes in as base64 text inside an
    // object with the key "data".
    const QJsonObject defaults{
        {"module.serverMonitor.enabled", true},
        {"serverMonitor.servers",
         QJsonObject{{"data", QString::fromLatin1(ModuleServerMonitor::ServerJson::encode({server}).toBase64())}}},
        // Whatever this machine's own disk and memory hold, the answer is about the check.
        {"serverMonitor.diskThreshold", 1.0},
        {"serverMonitor.memoryThreshold", 1.0},
    };

    // The application runs "ssh" from its PATH; the server's wrapper there carries its keys.
    QProcessEnvironment extra;
    // The wrapper's directory comes first, so its ssh is found before another one further along;
    // the rest of PATH is kept for other programs the application may need.
    extra.insert(QStringLiteral("PATH"),
                 QFileInfo(sshd.sshPath()).absolutePath() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    RunningApplication app(session.bus.address(), QJsonDocument(defaults).toJson(), session.x.display(), extra);
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const GdbusAnswer answer = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ServerStatusIntent", "{}"});
    EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
    // The sentence uses the server's name, "Local", and not its host. It is given after the check
    // has ended, so this answer depends on the ssh connection having worked.
    EXPECT_EQ(firstString(answer.output), QStringLiteral("Local is fine.")) << app.lines().join('\n').toStdString();
    EXPECT_EQ(app.quit(), 0);
}
