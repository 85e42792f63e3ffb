#include <TestSupport/AutomationCall.h>
#include <TestSupport/RunningApplication.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using TestSupport::firstString;
using TestSupport::gdbus;
using TestSupport::GdbusAnswer;
using TestSupport::RunningApplication;

namespace {

// Waiting for this name to get an owner tells the tests that the application has started and can
// be called.
const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");

// A stand-in `xdg-open` first on the application's PATH: it appends each address to a file.
class StubOpener {
public:
    StubOpener()
    {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // arg() fills in numbered markers alone, so %1 becomes the path and printf's %s stays for
        // the shell. The single quotes keep a path with spaces in one piece.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(openedPath()).toUtf8());
        // Closing writes out the buffered text and gives up the write handle; Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment extra;
        // A lookup on PATH takes the first match, so the stub wins over an installed opener, while
        // the rest of PATH still finds other programs.
        extra.insert(QStringLiteral("PATH"), m_folder.path() + u':' + qEnvironmentVariable("PATH"));
        return extra;
    }

    QStringList opened() const
    {
        // The file comes into being with the first opened address, so failing to open it means
        // none so far. Skipping empty parts drops the piece after the last newline.
        QFile file(openedPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The opener runs on its own; waits at most 10 s for `count` addresses.
    bool waitForOpened(int count) const
    {
        // Polls the file while handling events and gives false when the time runs out. More
        // addresses than count satisfy it too.
        return QTest::qWaitFor([&] { return opened().size() >= count; }, 10'000);
    }

private:
    QString openedPath() const { return m_folder.filePath(QStringLiteral("opened")); }

    // Removes the folder with the script and the list when the opener is destroyed, so the
    // application must be gone by then.
    QTemporaryDir m_folder;
};

struct Session {
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
};

GdbusAnswer perform(const Session& session, const QString& action, const QString& parameters)
{
    // The parameters are a dictionary in GVariant text form, such as {'carrier': <'ups'>}, and {}
    // stands for none.
    return gdbus(session.bus.address(), QStringLiteral("Perform"), {action, parameters});
}

// The entities of a printed a(sss), as "title | detail".
QStringList entities(const GdbusAnswer& answer)
{
    QStringList found;
    const QString& text = answer.output;
    qsizetype at = 0;
    // The search starts at index 1 to skip the bracket around the whole reply. For ([('7f',
    // 'Shoes', 'UPS')],) it stops at index 2, reads the three quoted fields and gives Shoes | UPS.
    // It then goes on behind the last field, so a bracket inside a title, as in (MNG), starts no
    // entity.
    while ((at = text.indexOf(u'(', at + 1)) > 0) {
        QStringList fields;
        qsizetype cursor = at;
        for (int field = 0; field < 3; ++field) {
            const qsizetype start = text.indexOf(u'\'', cursor);
            const qsizetype end = text.indexOf(u'\'', start + 1);
            // An empty array is printed with its type, (@a(sss) [],), whose inner bracket has no
            // quote behind it, so the result is an empty list. A field is taken to end at the next
            // single quote and may hold none itself.
            if (start < 0 || end < 0)
                return found;
            fields << text.mid(start + 1, end - start - 1);
            cursor = end + 1;
        }
        found << fields[1] + QStringLiteral(" | ") + fields[2];
        at = cursor;
    }
    return found;
}

QString firstEntityID(const GdbusAnswer& answer)
{
    const qsizetype start = answer.output.indexOf(QStringLiteral("('"));
    if (start < 0)
        return {};
    // Skips the bracket and the quote, then takes 36 characters, the length of a UUID written
    // without braces.
    return answer.output.mid(start + 2, 36);
}

} // namespace

TEST(ShipmentActionsEndToEnd, addsAndLocatesParcelsThroughTheAutomationInterface)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    StubOpener opener;
    RunningApplication app(session.bus.address(), R"({"module.shipments.enabled": true})", session.x.display(),
                           opener.environment());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    const GdbusAnswer described = gdbus(session.bus.address(), QStringLiteral("Describe"));
    // The catalogue is JSON inside a D-Bus string. Text that does not parse gives an empty object,
    // so the checks below fail with a message instead of crashing.
    const QJsonObject catalogue = QJsonDocument::fromJson(firstString(described.output).toUtf8()).object();
    QStringList actions;
    for (const QJsonValue& action : catalogue.value("actions").toArray())
        actions << action.toObject().value("id").toString();
    EXPECT_TRUE(actions.contains("AddShipmentIntent") && actions.contains("WhereIsMyShipmentIntent"))
        << actions.join(' ').toStdString();
    QStringList carriers;
    for (const QJsonValue& list : catalogue.value("optionLists").toArray())
        if (list.toObject().value("id").toString() == QStringLiteral("CarrierOption"))
            for (const QJsonValue& entry : list.toObject().value("cases").toArray())
                carriers << entry.toObject().value("title").toString();
    // The order counts as well, as the lists are compared entry by entry. The extra brackets keep
    // the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(carriers, (QStringList{"Yurtiçi Kargo", "Aras Kargo", "DHL eCommerce (MNG)", "PTT Kargo", "Sürat Kargo",
                                     "Trendyol Express", "HepsiJET", "Kolay Gelsin", "UPS"}))
        << described.output.toStdString();

    EXPECT_EQ(firstString(perform(session, "WhereIsMyShipmentIntent", "{}").output),
              QStringLiteral("You are not tracking any shipments yet. Add one in the island."));

    // The number is typed in small letters with a space and comes back below as
    // 1Z999AA10123456784, in capitals and without the space.
    const GdbusAnswer added = perform(session, "AddShipmentIntent",
                                      "{'number': <'1z999aa1 0123456784'>, 'carrier': <'ups'>, 'name': <'Shoes'>}");
    EXPECT_EQ(firstString(added.output), QStringLiteral("Added Shoes (UPS) to your shipments."))
        << added.error.toStdString();
    const GdbusAnswer suggested = gdbus(session.bus.address(), QStringLiteral("Suggested"), {"ShipmentEntity"});
    EXPECT_EQ(entities(suggested), QStringList{"Shoes | UPS · 1Z999AA10123456784"}) << suggested.output.toStdString();
    const QString id = firstEntityID(suggested);
    EXPECT_EQ(entities(gdbus(session.bus.address(), QStringLiteral("Match"), {"ShipmentEntity", "ups"})).size(), 1)
        << "the carrier's name is in the detail";
    EXPECT_EQ(entities(gdbus(session.bus.address(), QStringLiteral("Match"), {"ShipmentEntity", "6784"})).size(), 1);
    EXPECT_TRUE(entities(gdbus(session.bus.address(), QStringLiteral("Match"), {"ShipmentEntity", "lamp"})).isEmpty());
    // A well-formed ID that was never saved. Resolve leaves it out and still returns the parcel
    // that exists; the locate call further down has its own answer for it.
    const QString stale = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(entities(gdbus(session.bus.address(), QStringLiteral("Resolve"),
                             {"ShipmentEntity", QStringLiteral("['%1', '%2']").arg(stale, id)})),
              QStringList{"Shoes | UPS · 1Z999AA10123456784"});

    // One parcel on its way: its carrier's page opens, the island stays as it is.
    const GdbusAnswer located = perform(session, "WhereIsMyShipmentIntent", "{}");
    EXPECT_TRUE(firstString(located.output).startsWith(QStringLiteral("Opened UPS tracking for Shoes.")))
        << located.output.toStdString() << located.error.toStdString();
    // The opener is a separate process, so the reply can arrive before its line is in the file.
    ASSERT_TRUE(opener.waitForOpened(1)) << app.lines().join('\n').toStdString();
    EXPECT_TRUE(opener.opened().first().startsWith(QStringLiteral("https://")))
        << opener.opened().first().toStdString();
    EXPECT_TRUE(opener.opened().first().contains(QStringLiteral("1Z999AA10123456784")));

    // This parcel gets no name, so its number takes the place of the title in the answer below.
    perform(session, "AddShipmentIntent", "{'number': <'PT12345678'>, 'carrier': <'ptt'>}");
    const QString listed = firstString(perform(session, "WhereIsMyShipmentIntent", "{}").output);
    EXPECT_TRUE(listed.startsWith(QStringLiteral("You are tracking 2 shipments: PT12345678"))) << listed.toStdString();
    EXPECT_EQ(opener.opened().size(), 1) << "a list opens no carrier's page";
    EXPECT_EQ(
        firstString(
            perform(session, "WhereIsMyShipmentIntent", QStringLiteral("{'shipment': <'%1'>}").arg(stale)).output),
        QStringLiteral("That shipment is no longer saved."));
    // Naming the parcel opens its page even though two are tracked, where the same call without
    // one answered with a list.
    EXPECT_EQ(
        firstString(perform(session, "WhereIsMyShipmentIntent", QStringLiteral("{'shipment': <'%1'>}").arg(id)).output),
        QStringLiteral("Opened UPS tracking for Shoes."));
    EXPECT_TRUE(opener.waitForOpened(2));

    // Malformed calls are refused before the module sees them, and write nothing.
    struct Refusal {
        const char* action;
        QString parameters;
        const char* error;
    };
    // Each call differs from a good one in one respect: a carrier not in the catalogue, a missing
    // number, 5000 digits, a number without quotes, which GVariant reads as an integer, an unknown
    // key, and an ID that is no UUID.
    const Refusal refusals[] = {
        {"AddShipmentIntent", "{'number': <'55555'>, 'carrier': <'fedex'>}", "Error.UnknownOption"},
        {"AddShipmentIntent", "{'carrier': <'ups'>}", "Error.MissingParameter"},
        {"AddShipmentIntent", QStringLiteral("{'number': <'%1'>, 'carrier': <'ups'>}").arg(QString(5000, u'7')),
         "Error.TooLong"},
        {"AddShipmentIntent", "{'number': <55555>, 'carrier': <'ups'>}", "Error.WrongType"},
        {"AddShipmentIntent", "{'number': <'55555'>, 'carrier': <'ups'>, 'colour': <'red'>}", "Error.UnknownParameter"},
        {"WhereIsMyShipmentIntent", "{'shipment': <'not-a-uuid'>}", "Error.MalformedID"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.parameters.left(80).toStdString());
        const GdbusAnswer refused = perform(session, QString::fromLatin1(refusal.action), refusal.parameters);
        EXPECT_NE(refused.exitCode, 0);
        // The error name tells one refusal from another, which the exit code alone would not.
        EXPECT_TRUE(refused.error.contains(QString::fromLatin1(refusal.error))) << refused.error.toStdString();
    }
    // Still the two parcels added above, so none of the refused calls left one behind.
    EXPECT_EQ(entities(gdbus(session.bus.address(), QStringLiteral("Suggested"), {"ShipmentEntity"})).size(), 2);
    EXPECT_EQ(app.quit(), 0);
}

TEST(ShipmentActionsEndToEnd, aModuleTurnedOffAnswersForItselfYetItsParcelsStaySuggested)
{
    Session session;
    ASSERT_TRUE(session.x.isValid());
    ASSERT_TRUE(session.bus.isValid());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray items =
        QStringLiteral(
            R"([{"id":"%1","name":"Shoes","carrier":"ups","trackingNumber":"1Z999AA10123456784","addedAt":700000000,"isDelivered":false}])")
            .arg(id)
            .toUtf8();
    // The saved list is held as bytes, so its JSON goes in as base64 under a data key, next to the
    // switch that turns the module off.
    const QJsonObject defaults{
        {"module.shipments.enabled", false},
        {"shipments.items", QJsonObject{{"data", QString::fromLatin1(items.toBase64())}}},
    };
    RunningApplication app(session.bus.address(), QJsonDocument(defaults).toJson(), session.x.display());
    ASSERT_TRUE(session.bus.waitForOwner(serviceName, true)) << app.lines().join('\n').toStdString();

    // Suggestions come from the saved list, so they do not need the module to be on.
    EXPECT_EQ(entities(gdbus(session.bus.address(), QStringLiteral("Suggested"), {"ShipmentEntity"})),
              QStringList{"Shoes | UPS · 1Z999AA10123456784"});
    for (const char* action : {"AddShipmentIntent", "WhereIsMyShipmentIntent"}) {
        SCOPED_TRACE(action);
        // Both calls carry parameters of the kind accepted in the test above, so the refusal is
        // down to the module being off and not to a malformed call.
        const QString parameters = QString::fromLatin1(action) == QStringLiteral("AddShipmentIntent")
                                       ? QStringLiteral("{'number': <'55555'>, 'carrier': <'ups'>}")
                                       : QStringLiteral("{}");
        // This refusal is an ordinary reply, read from the output like a success message, and not
        // a D-Bus error as for malformed calls.
        EXPECT_EQ(firstString(perform(session, QString::fromLatin1(action), parameters).output),
                  QStringLiteral("Shipments is turned off. Turn it on in Brimvale settings."));
    }
    EXPECT_EQ(app.quit(), 0);
}
