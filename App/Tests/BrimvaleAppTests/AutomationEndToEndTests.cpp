#include <RunningApplication.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

using TestSupport::RunningApplication;

// The status board on and accepting, so the status actions have a board to land on.
const QByteArray boardAccepting = R"({"module.statusBoard.enabled": true, "statusBoard.acceptsStatuses": true})";

struct GdbusAnswer {
    int exitCode = -1;
    QString output;
    QString error;
};

// The real gdbus, as a script would call it: `gdbus call` on the application's automation object.
GdbusAnswer gdbus(const QString& busAddress, const QString& method, const QStringList& arguments = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gdbus"),
                  QStringList{"call", "--session", "--dest", serviceName, "--object-path",
                              "/com/tessmerrow/brimvale/Automation", "--method",
                              "com.tessmerrow.brimvale.Automation." + method}
                      + arguments);
    GdbusAnswer answer;
    if (process.waitForFinished(timeoutMilliseconds) && process.exitStatus() == QProcess::NormalExit)
        answer.exitCode = process.exitCode();
    answer.output = QString::fromUtf8(process.readAllStandardOutput());
    answer.error = QString::fromUtf8(process.readAllStandardError());
    return answer;
}

// The first string of a printed GVariant tuple, such as ('It\'s done.', @a{sv} {}), unescaped.
QString firstString(const QString& printed)
{
    const qsizetype start = printed.indexOf(QLatin1Char('\''));
    if (!printed.startsWith(QLatin1Char('(')) || start < 0)
        return QStringLiteral("<not a tuple: %1>").arg(printed);
    QString text;
    for (qsizetype index = start + 1; index < printed.size(); ++index) {
        const QChar c = printed[index];
        if (c == QLatin1Char('\''))
            return text;
        if (c != QLatin1Char('\\') || index + 1 >= printed.size()) {
            text += c;
            continue;
        }
        const QChar escaped = printed[++index];
        if (escaped == QLatin1Char('u') || escaped == QLatin1Char('U')) {
            const int digits = escaped == QLatin1Char('u') ? 4 : 8;
            const char32_t code = printed.mid(index + 1, digits).toUInt(nullptr, 16);
            text += QString::fromUcs4(&code, 1);
            index += digits;
        } else if (escaped == QLatin1Char('n')) {
            text += QLatin1Char('\n');
        } else if (escaped == QLatin1Char('t')) {
            text += QLatin1Char('\t');
        } else {
            text += escaped;
        }
    }
    return QStringLiteral("<unterminated: %1>").arg(printed);
}

struct Session {
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
};

} // namespace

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
    const QJsonObject catalogue = QJsonDocument::fromJson(firstString(described.output).toUtf8(), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << described.output.toStdString();
    QStringList actions;
    for (const QJsonValue& action : catalogue.value("actions").toArray())
        actions << action.toObject().value("id").toString();
    EXPECT_EQ(actions, (QStringList{"ShowStatusIntent", "ClearStatusIntent", "OpenIslandIntent", "ServerStatusIntent",
                                    "LatestScreenshotIntent", "SearchScreenshotsIntent"}));
    EXPECT_EQ(catalogue.value("focusFilter").toObject().value("title").toString(),
              QStringLiteral("Set Island Notifications"));
    const QJsonArray shortcuts = catalogue.value("shortcuts").toArray();
    ASSERT_EQ(shortcuts.size(), 4);
    EXPECT_EQ(shortcuts[0].toObject().value("phrases").toArray(),
              (QJsonArray{"Server status in Brimvale", "How are my servers in Brimvale"}));
    EXPECT_EQ(shortcuts[1].toObject().value("phrases").toArray(), QJsonArray{"Latest screenshot in Brimvale"});
    EXPECT_EQ(shortcuts[2].toObject().value("phrases").toArray(), QJsonArray{"Search screenshots in Brimvale"});
    EXPECT_EQ(shortcuts[3].toObject().value("phrases").toArray(), QJsonArray{"Open Brimvale"});

    const GdbusAnswer shown = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                    {"ShowStatusIntent", "{'statusTitle': <'Tests passed'>}"});
    ASSERT_EQ(shown.exitCode, 0) << shown.error.toStdString();
    EXPECT_EQ(firstString(shown.output), QStringLiteral("Shown in Brimvale: Tests passed."));
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Status from Shortcuts \u00B7 Shortcuts: info")))
        << app.lines().join('\n').toStdString();
    EXPECT_TRUE(app.lines().contains(QStringLiteral("The board holds 1 of at most 20 statuses")));

    const GdbusAnswer cleared = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ClearStatusIntent", "{}"});
    EXPECT_EQ(firstString(cleared.output), QStringLiteral("Cleared one status.")) << cleared.error.toStdString();
    const GdbusAnswer again = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ClearStatusIntent", "{}"});
    EXPECT_EQ(firstString(again.output), QStringLiteral("There were no statuses to clear.")) << "the board is empty";

    const GdbusAnswer opened = gdbus(session.bus.address(), QStringLiteral("Perform"),
                                     {"OpenIslandIntent", "{'module': <'statusBoard'>}"});
    EXPECT_EQ(opened.exitCode, 0) << opened.error.toStdString();
    EXPECT_EQ(opened.output.trimmed(), QStringLiteral("('', @a{sv} {})"));

    const GdbusAnswer filtered = gdbus(session.bus.address(), QStringLiteral("ApplyFocusFilter"),
                                       {"{'peeks': <'none'>, 'hidesIndicators': <true>}"});
    EXPECT_EQ(firstString(filtered.output), QStringLiteral("Island: None")) << filtered.error.toStdString();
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

    QStringList many;
    for (int index = 0; index < 33; ++index)
        many << QStringLiteral("'p%1': <'x'>").arg(index);
    struct Row {
        const char* name;
        QString method;
        QStringList arguments;
        QString error;
    };
    const std::vector<Row> rows{
        {"an unknown action", "Perform", {"ShowStatus", "{}"}, "Automation.Error.UnknownAction"},
        {"an unknown parameter", "Perform", {"ShowStatusIntent", "{'statusTitle': <'x'>, 'colour': <'red'>}"},
         "Automation.Error.UnknownParameter"},
        {"a number for a text", "Perform", {"ShowStatusIntent", "{'statusTitle': <42>}"}, "Automation.Error.WrongType"},
        {"a variant in a variant", "Perform", {"ShowStatusIntent", "{'statusTitle': <<'x'>>}"}, "Automation.Error.WrongType"},
        {"an object path for a text", "Perform", {"ShowStatusIntent", "{'statusTitle': <objectpath '/x'>}"},
         "Automation.Error.WrongType"},
        {"a state in another case", "Perform", {"ShowStatusIntent", "{'statusTitle': <'x'>, 'state': <'Done'>}"},
         "Automation.Error.UnknownOption"},
        {"the title missing", "Perform", {"ShowStatusIntent", "{'source': <'ci'>}"}, "Automation.Error.MissingParameter"},
        {"a title too long", "Perform", {"ShowStatusIntent", "{'statusTitle': <'" + QString(5000, 'x') + "'>}"},
         "Automation.Error.TooLong"},
        {"too many entries", "Perform", {"ShowStatusIntent", "{" + many.join(", ") + "}"}, "Automation.Error.TooMany"},
        {"a module that is no option", "Perform", {"OpenIslandIntent", "{'module': <'Status Board'>}"},
         "Automation.Error.UnknownOption"},
        {"a switch as text", "ApplyFocusFilter", {"{'hidesIndicators': <'yes'>}"}, "Automation.Error.WrongType"},
        {"an unknown entity type", "Suggested", {"Nope"}, "Automation.Error.UnknownEntityType"},
        {"an unknown method", "Run", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GdbusAnswer answer = gdbus(session.bus.address(), row.method, row.arguments);
        EXPECT_NE(answer.exitCode, 0) << answer.output.toStdString();
        EXPECT_TRUE(answer.error.contains(row.error)) << answer.error.toStdString();
    }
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
    const std::vector<Row> rows{
        {"the module off", R"({"module.serverMonitor.enabled": false})",
         "Server Monitor is turned off. Turn it on in Brimvale settings."},
        {"no servers", R"({"module.serverMonitor.enabled": true})",
         "No servers have been added yet. Add one in Brimvale settings."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Session session;
        ASSERT_TRUE(session.x.isValid());
        ASSERT_TRUE(session.bus.isValid());
        RunningApplication app(session.bus.address(), row.defaults, session.x.display());
        ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

        const GdbusAnswer described = gdbus(session.bus.address(), QStringLiteral("Describe"));
        EXPECT_TRUE(described.output.contains(QStringLiteral("ServerStatusIntent"))) << described.output.toStdString();

        const GdbusAnswer answer = gdbus(session.bus.address(), QStringLiteral("Perform"), {"ServerStatusIntent", "{}"});
        EXPECT_EQ(answer.exitCode, 0) << answer.error.toStdString();
        EXPECT_EQ(firstString(answer.output), row.sentence);

        const GdbusAnswer refused =
            gdbus(session.bus.address(), QStringLiteral("Perform"), {"ServerStatusIntent", "{'server': <'web'>}"});
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("Automation.Error.UnknownParameter"))) << refused.error.toStdString();
        EXPECT_EQ(app.quit(), 0);
    }
}
