/*
 * Runs the real application with a private X server and a private bus and drives its prompter
 * through the Automation interface. The settings handed over at the start hold two scripts and the
 * switch of the module. One test walks the prompter through start, pause, resume, change of script
 * and stop, then sends parameters that must be refused. The other keeps the module off and expects
 * the scripts in the catalogue but the same refusal for every action. The calls build on each
 * other: each answer depends on the state the previous one left.
 */
#include <TestSupport/AutomationCall.h>
#include <TestSupport/RunningApplication.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using TestSupport::firstString;
using TestSupport::gdbus;
using TestSupport::GdbusAnswer;

constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");
const QString objectPath = QStringLiteral("/com/tessmerrow/brimvale/Automation");
const QString interfaceName = QStringLiteral("com.tessmerrow.brimvale.Automation");

using TestSupport::RunningApplication;

// Two scripts, the second without a name, stored as the application stores data.
QByteArray defaultsWith(bool prompterOn)
{
    const QJsonArray scripts{
        QJsonObject{{"id", "0a4b1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d"}, {"name", "Demo"}, {"text", "One\nTwo"}},
        QJsonObject{{"id", "1b4b1c2d-3e4f-4a5b-8c6d-7e8f9a0b1c2d"}, {"name", ""}, {"text", "Hello"}},
    };
    // The scripts are JSON inside JSON: the list is written compactly, encoded as base64 and
    // placed as a string under "data". Base64 is plain ASCII, so the conversion from Latin-1 loses
    // nothing.
    const QByteArray data = QJsonDocument(scripts).toJson(QJsonDocument::Compact).toBase64();
    return QJsonDocument(QJsonObject{{"module.prompter.enabled", prompterOn},
                                     {"prompter.scripts", QJsonObject{{"data", QString::fromLatin1(data)}}}})
        .toJson();
}

// Tests declare this before the application, so the application is destroyed first and never
// outlives its display or its bus.
struct Session {
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
};

// A failed call comes back as text beginning with "<error:", so it cannot pass for an expected
// sentence and its reason shows up in the failed comparison.
QString perform(const Session& session, const QString& action, const QString& parameters = QStringLiteral("{}"))
{
    const GdbusAnswer answer = gdbus(session.bus.address(), QStringLiteral("Perform"), {action, parameters});
    if (answer.exitCode != 0)
        return QStringLiteral("<error: %1>").arg(answer.error.trimmed());
    return firstString(answer.output);
}

// Asks for the whole catalogue on every call; the reply carries it as one string of JSON. An
// unknown id gives an empty object, whose title reads as an empty string, so a missing action
// fails a comparison instead of crashing the test.
QJsonObject describeAction(const Session& session, const QString& id)
{
    const GdbusAnswer described = gdbus(session.bus.address(), QStringLiteral("Describe"));
    const QJsonObject catalogue = QJsonDocument::fromJson(firstString(described.output).toUtf8()).object();
    for (const QJsonValue& action : catalogue.value("actions").toArray())
        if (action.toObject().value("id").toString() == id)
            return action.toObject();
    return {};
}

} // namespace

TEST(PrompterActionsEndToEnd, startsPausesAndStopsOverTheBus)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    RunningApplication app(session.bus.address(), defaultsWith(true), session.x.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const QJsonObject start = describeAction(session, "StartPrompterIntent");
    EXPECT_EQ(start.value("title").toString(), "Start Prompter");
    // The placeholder carries the name of the parameter checked below and is expected as it
    // stands, not filled in.
    EXPECT_EQ(start.value("summary").toString(), "Start the prompter with ${script}");
    const QJsonObject script = start.value("parameters").toArray().at(0).toObject();
    EXPECT_EQ(script.value("name").toString(), "script");
    EXPECT_EQ(script.value("title").toString(), "Script");
    // The options are names, in stored order. The second script was stored with an empty name and
    // is offered under a substitute, which Start accepts as well.
    EXPECT_EQ(script.value("options").toArray(), (QJsonArray{"Demo", "Untitled Script"}));
    EXPECT_EQ(describeAction(session, "PausePrompterIntent").value("title").toString(), "Pause Prompter");
    EXPECT_EQ(describeAction(session, "StopPrompterIntent").value("title").toString(), "Stop Prompter");

    // Without a parameter the first stored script is started.
    EXPECT_EQ(perform(session, "StartPrompterIntent"), "Scrolling “Demo” under the camera. Click the island to pause.");
    // Blanks around the name and its case do not matter: "  demo " finds "Demo". As that script is
    // already running, the call changes nothing and says so.
    EXPECT_EQ(perform(session, "StartPrompterIntent", "{'script': <'  demo '>}"), "“Demo” is already scrolling.");
    EXPECT_EQ(perform(session, "PausePrompterIntent"), "Paused “Demo”. Click the island to carry on.");
    EXPECT_EQ(perform(session, "PausePrompterIntent"), "“Demo” is already paused.");
    // Start on the paused script carries on with it rather than beginning again.
    EXPECT_EQ(perform(session, "StartPrompterIntent", "{'script': <'Demo'>}"), "Resumed “Demo”.");
    // Naming another script replaces the running one with no stop in between; the stop below
    // therefore names the new one.
    EXPECT_EQ(perform(session, "StartPrompterIntent", "{'script': <'Untitled Script'>}"),
              "Scrolling “Untitled Script” under the camera. Click the island to pause.");
    EXPECT_EQ(perform(session, "StopPrompterIntent"), "Stopped “Untitled Script”.");
    // Stopping twice is an ordinary answer, not an error. It also leaves the prompter idle for the
    // refused calls that follow.
    EXPECT_EQ(perform(session, "StopPrompterIntent"), "The prompter is not running.");

    struct Row {
        const char* name;
        QString parameters;
        QString error;
    };
    const std::vector<Row> rows{
        {"a number for the name", "{'script': <7>}", "Automation.Error.WrongType"},
        {"an extra parameter", "{'script': <'Demo'>, 'speed': <'fast'>}", "Automation.Error.UnknownParameter"},
        {"a name too long", "{'script': <'" + QString(5000, 'x') + "'>}", "Automation.Error.TooLong"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GdbusAnswer answer = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                         {"StartPrompterIntent", row.parameters});
        EXPECT_NE(answer.exitCode, 0);
        EXPECT_TRUE(answer.error.contains(row.error)) << answer.error.toStdString();
    }
    // Pause takes no parameters, so even a valid script name is refused. The check relies on
    // perform returning the error text.
    EXPECT_EQ(perform(session, "PausePrompterIntent", "{'script': <'Demo'>}").contains("UnknownParameter"), true);

    // A megabyte of name is more than any command line takes, so it goes straight over the bus.
    QDBusConnection connection = QDBusConnection::connectToBus(session.bus.address(), QStringLiteral("prompter-test"));
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName,
                                                       QStringLiteral("Perform"));
    // 1 << 20 is 1,048,576 characters, all of them spaces. Trimmed, the name would be empty, so
    // the expected TooLong means that the length is judged before trimming.
    call << QStringLiteral("StartPrompterIntent")
         << QVariantMap{{QStringLiteral("script"), QVariant(QString(1 << 20, QChar(0x20)))}};
    const QDBusMessage refused = connection.call(call, QDBus::Block, timeoutMilliseconds);
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    // A call that timed out would be an error message as well, so the type alone would not prove
    // the refusal.
    EXPECT_TRUE(refused.errorName().contains("TooLong")) << refused.errorName().toStdString();
    // Qt keeps a named connection until it is closed by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("prompter-test"));

    // None of the refused starts may have set the prompter going.
    EXPECT_EQ(perform(session, "StopPrompterIntent"), "The prompter is not running.");
    EXPECT_EQ(app.quit(), 0);
}

TEST(PrompterActionsEndToEnd, answersForATurnedOffPrompterAndStillOffersItsScripts)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    RunningApplication app(session.bus.address(), defaultsWith(false), session.x.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const QJsonObject start = describeAction(session, "StartPrompterIntent");
    EXPECT_EQ(start.value("parameters").toArray().at(0).toObject().value("options").toArray(),
              (QJsonArray{"Demo", "Untitled Script"}));
    // The sentence comes as a normal answer; as a D-Bus error, perform would have put its error
    // prefix in front.
    const QString off = QStringLiteral("Prompter is turned off. Turn it on in Brimvale settings.");
    EXPECT_EQ(perform(session, "StartPrompterIntent"), off);
    EXPECT_EQ(perform(session, "StartPrompterIntent", "{'script': <'Demo'>}"), off);
    EXPECT_EQ(perform(session, "PausePrompterIntent"), off);
    EXPECT_EQ(perform(session, "StopPrompterIntent"), off);
    EXPECT_EQ(app.quit(), 0);
}
