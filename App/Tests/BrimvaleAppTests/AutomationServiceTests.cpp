/*
 * Sends D-Bus messages to the service over a private bus and checks replies, error names and how
 * many calls are waiting. A Perform goes from the service through the catalogue to the runner,
 * which holds the command until the "shelf" module has started; a slow entity query waits in the
 * same way for its list. A test decides when either ends: finishPending() completes the module's
 * start, the callbacks kept in loads deliver a list, and the manual scheduler moves time to the
 * timeout. Service and callers share one thread, so a test waits by turning the event loop, and
 * start() has to come before the first call.
 */
#include <App/Intents/AutomationService.h>

#include <NotchKit/Automation/CommandRunner.h>
#include <NotchKit/State/ActivityCenter.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/PrivateBus.h>
#include <TestSupport/TestServices.h>

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

// Waits on bus traffic only; time itself is the manual scheduler's.
constexpr int busTimeoutMilliseconds = 10'000;
const QString shelf = QStringLiteral("shelf");

// The service on a bus of the test's own, with one action that goes through the runner to a
// "shelf" module whose start finishes only when the test says, and one entity type.
struct ServiceFixture {
    ServiceFixture()
    {
        // The module has to be switched on before startEnabledModules() looks for modules to
        // start. Its start then stays pending until a test calls finishPending().
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(shelf), true);
        // The registry gets ownership of the module. The plain pointer kept beside it is for
        // finishing the start and for the runner, and holds as long as the registry does.
        test.makeRegistry([this](const NotchKit::AppServices&) {
            auto made = std::make_unique<TestSupport::FakeModule>(shelf);
            module = made.get();
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            modules.push_back(std::move(made));
            return modules;
        });
        test.registry->startEnabledModules();
        // This list is returned at once, so queries for boxes are answered without joining the
        // waiting calls.
        catalogue.addEntityType({QStringLiteral("BoxEntity"),
                                 {"AutomationServiceTests", "Box"},
                                 [] {
                                     return std::vector<AutomationEntity>{
                                         {QStringLiteral("b1"), QStringLiteral("Red box"), QStringLiteral("top")},
                                         {QStringLiteral("b2"), QStringLiteral("Blue box"), QString()}};
                                 },
                                 {},
                                 {},
                                 {}});
        // A type whose list comes later, when the test says (as a scan would).
        AutomationEntityType crates{QStringLiteral("CrateEntity"), {"AutomationServiceTests", "Crate"}, {}, {}, {}, {}};
        // Keeps the callback and does not call it. Each crate query that gets this far adds one
        // entry to loads and stays waiting until a test calls that entry with a list.
        crates.load = [this](AutomationEntitiesAnswer answer) { loads.push_back(std::move(answer)); };
        catalogue.addEntityType(std::move(crates));
        catalogue.addAction({
            .id = QStringLiteral("ShelveIntent"),
            .title = {"AutomationServiceTests", "Shelve"},
            .parameters = {AutomationParameter(QStringLiteral("name"), {"AutomationServiceTests", "Name"},
                                               AutomationParameterType::text)},
            .summary = {},
            .perform =
                [this](const QVariantMap& parameters, AutomationReply reply) {
                    // The runner holds the command back while the module is starting. It gets the
                    // reply as forOutcome(), which shares the waiting state: when the service
                    // gives up a call because of a timeout or a caller that left, the runner sees
                    // that nobody waits and does not run the command.
                    NotchKit::CommandRunner(*test.registry, &test.activityCenter)
                        .run(
                            *module,
                            [this,
                             name = parameters.value(QStringLiteral("name")).toString()](NotchKit::CommandReply done) {
                                // Counts commands that really ran, so a test can tell a call that
                                // was refused or dropped from one that was carried out.
                                ++runs;
                                done(HubCore::CommandOutcome(QStringLiteral("Shelved %1.").arg(name), shelf, {}));
                            },
                            reply.forOutcome());
                },
        });
        caller = bus.newConnection(QStringLiteral("caller"));
        // Made after the catalogue has been filled. It is not started here; each test does that
        // once it knows that the bus is valid.
        service = std::make_unique<AutomationService>(catalogue, test.scheduler, bus.connection());
    }

    // Addresses the service by the unique name of its connection, so the tests do not depend on a
    // well-known name being taken.
    QDBusMessage message(const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(bus.connection().baseService(),
                                                           QString(AutomationService::objectPath),
                                                           QString(AutomationService::interfaceName), method);
        call.setArguments(arguments);
        return call;
    }
    // Sends the call and returns at once. The connection is a parameter because the service drops
    // calls by caller, and a test of that needs a second one.
    QDBusPendingCall shelve(QDBusConnection& from, const QString& name = QStringLiteral("notes"))
    {
        return from.asyncCall(message(QStringLiteral("Perform"),
                                      {QStringLiteral("ShelveIntent"), QVariantMap{{QStringLiteral("name"), name}}}));
    }
    // A call just sent has not reached the service yet, since that takes a turn of the event loop.
    // Tests wait here before they finish the module or move the clock, or the call would arrive
    // after the event it was meant to wait for.
    bool waitForWaiting(int count) const
    {
        return QTest::qWaitFor([&] { return service->waitingCount() == count; }, busTimeoutMilliseconds);
    }
    static bool waitForAnswer(QDBusPendingCall& pending)
    {
        return QTest::qWaitFor([&] { return pending.isFinished(); }, busTimeoutMilliseconds);
    }
    // The service answers on this thread, so a call never blocks it.
    QDBusMessage call(const QDBusMessage& message)
    {
        // After a timeout this gives an invalid message, which fails the checks on type and
        // signature in the tests.
        QDBusPendingCall pending = caller.asyncCall(message);
        return waitForAnswer(pending) ? pending.reply() : QDBusMessage();
    }

    // The service is declared after the bus, the test services and the catalogue it was built
    // with, so it is destroyed before them.
    TestSupport::PrivateBus bus;
    TestSupport::TestServices test;
    TestSupport::FakeModule* module = nullptr;
    AutomationCatalogue catalogue;
    QDBusConnection caller{QString()};
    std::unique_ptr<AutomationService> service;
    int runs = 0;
    std::vector<AutomationEntitiesAnswer> loads;
};

TEST(AutomationService, answersAWaitingPerformOnceItsModuleHasStarted)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    QDBusPendingCall pending = f.shelve(f.caller);
    ASSERT_TRUE(f.waitForWaiting(1));
    // The call has been accepted and counted, but its command has not run: the module's start is
    // still pending.
    EXPECT_EQ(f.runs, 0);

    ASSERT_TRUE(f.module->finishPending());
    ASSERT_TRUE(f.waitForAnswer(pending));
    const QDBusMessage reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // A text and then a dictionary of variants: the sentence to say and the values that go with
    // it.
    EXPECT_EQ(reply.signature(), QStringLiteral("sa{sv}"));
    EXPECT_EQ(reply.arguments().value(0).toString(), QStringLiteral("Shelved notes."));
    EXPECT_EQ(f.runs, 1);
    EXPECT_EQ(f.service->waitingCount(), 0);
}

// What tools read to learn the calls: a well-formed document naming each method with the
// arguments the service checks its calls against.
TEST(AutomationService, describesEachMethodWithTheArgumentsItTakes)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        f.bus.connection().baseService(), QString(AutomationService::objectPath),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusMessage reply = f.call(introspect);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();

    QXmlStreamReader xml(reply.arguments().value(0).toString());
    QString interface;
    QString method;
    QMap<QString, QString> inArguments;
    while (!xml.atEnd()) {
        // Other tokens than opening tags are passed over. Nesting is not tracked as such; the loop
        // remembers the last interface and method it saw and files each argument under them.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = [&] { return xml.attributes().value(QStringLiteral("name")).toString(); };
        if (xml.name() == QStringLiteral("interface")) {
            // Changes with each interface, which keeps the methods of standard interfaces such as
            // Introspectable out of the map.
            interface = name();
        } else if (xml.name() == QStringLiteral("method") && interface == AutomationService::interfaceName) {
            // The bare lookup that follows makes an empty entry, so a method that takes nothing,
            // such as Describe, is compared too and does not just go missing.
            method = name();
            inArguments[method];
        } else if (xml.name() == QStringLiteral("arg") && interface == AutomationService::interfaceName
                   && xml.attributes().value(QStringLiteral("direction")) == QStringLiteral("in")) {
            // Types are joined in the order they appear: "s" and then "a{sv}" give the "sa{sv}"
            // expected for Perform. Arguments of another direction are left out.
            inArguments[method] += xml.attributes().value(QStringLiteral("type")).toString();
        }
    }
    // Checked after the loop because atEnd() is also true once a parse error has occurred, so a
    // broken document would otherwise look like a short one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QMap<QString, QString> expected{
        {QStringLiteral("Describe"), QString()},
        {QStringLiteral("Perform"), QStringLiteral("sa{sv}")},
        {QStringLiteral("Suggested"), QStringLiteral("s")},
        {QStringLiteral("Resolve"), QStringLiteral("sas")},
        {QStringLiteral("Match"), QStringLiteral("ss")},
        {QStringLiteral("ApplyFocusFilter"), QStringLiteral("a{sv}")},
    };
    // Equality of whole maps: a method that is added to the service's description has to be added
    // to the expected list as well.
    EXPECT_EQ(inArguments, expected);
}

TEST(AutomationService, answersNotReadyAfterTwentySecondsAndNeverRunsTheActionLater)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    QDBusPendingCall pending = f.shelve(f.caller);
    ASSERT_TRUE(f.waitForWaiting(1));

    // The clock is the scheduler's own, so the timeout passes without real waiting. Half a second
    // before the bound the call still waits; the next half reaches the bound exactly, and that is
    // enough to end it.
    f.test.scheduler.advance(AutomationService::answerTimeout - 0.5);
    EXPECT_EQ(f.service->waitingCount(), 1) << "still within the bound";
    f.test.scheduler.advance(0.5);
    EXPECT_EQ(f.service->waitingCount(), 0);
    // The count has already fallen inside advance(), but the error reply still has to cross the
    // bus.
    ASSERT_TRUE(f.waitForAnswer(pending));
    EXPECT_EQ(pending.error().name(), QStringLiteral("com.tessmerrow.brimvale.Automation.Error.NotReady"));

    // The caller's retry runs it once; the first call never does.
    QDBusPendingCall retry = f.shelve(f.caller);
    ASSERT_TRUE(f.waitForWaiting(1));
    ASSERT_TRUE(f.module->finishPending());
    ASSERT_TRUE(f.waitForAnswer(retry));
    EXPECT_EQ(retry.reply().type(), QDBusMessage::ReplyMessage);
    // Finishing the start would have released the first command as well if it were still held. One
    // run for two calls shows that it was given up at the timeout.
    EXPECT_EQ(f.runs, 1);
}

TEST(AutomationService, dropsTheCallsOfACallerThatLeftTheBus)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    QDBusConnection leaver = f.bus.newConnection(QStringLiteral("leaver"));
    // Read while the handle still refers to the connection, since disconnectFromBus() below goes
    // by this name.
    const QString leaverName = leaver.name();
    // The two calls carry different names, so the sentence in the answer tells whose command ran.
    QDBusPendingCall left = f.shelve(leaver, QStringLiteral("gone"));
    QDBusPendingCall stays = f.shelve(f.caller, QStringLiteral("kept"));
    ASSERT_TRUE(f.waitForWaiting(2));

    // Leaving the bus takes both steps: Qt keeps a connection open while a QDBusConnection refers
    // to it, so the handle is replaced first and the name removed after that.
    leaver = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(leaverName);
    ASSERT_TRUE(f.waitForWaiting(1)) << "the leaver's call is dropped, the other one waits on";

    ASSERT_TRUE(f.module->finishPending());
    ASSERT_TRUE(f.waitForAnswer(stays));
    EXPECT_EQ(stays.reply().arguments().value(0).toString(), QStringLiteral("Shelved kept."));
    EXPECT_EQ(f.runs, 1) << "nobody waits for the leaver's action, so it never runs";
}

TEST(AutomationService, refusesMoreThanSixtyFourWaitingCallsAsBusy)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    std::vector<QDBusPendingCall> waiting;
    for (int index = 0; index < AutomationService::maximumWaiting; ++index)
        waiting.push_back(f.shelve(f.caller));
    // The pending start holds all of these calls, so the room is full and stays full until the
    // module is finished.
    ASSERT_TRUE(f.waitForWaiting(AutomationService::maximumWaiting));

    // Answered while the others still wait, so a call beyond the cap is turned away at once and is
    // not queued behind them.
    QDBusPendingCall refused = f.shelve(f.caller);
    ASSERT_TRUE(f.waitForAnswer(refused));
    EXPECT_EQ(refused.error().name(), QStringLiteral("com.tessmerrow.brimvale.Automation.Error.Busy"));

    // One finished start releases all the held commands, and the count falls to 0.
    ASSERT_TRUE(f.module->finishPending());
    ASSERT_TRUE(f.waitForWaiting(0));
    QDBusPendingCall later = f.shelve(f.caller);
    ASSERT_TRUE(f.waitForAnswer(later));
    EXPECT_EQ(later.reply().type(), QDBusMessage::ReplyMessage) << "room again once they are answered";
    // The held calls and the later one ran. The refused call is not among them, so being busy
    // means that nothing was kept for later.
    EXPECT_EQ(f.runs, AutomationService::maximumWaiting + 1);
}

TEST(AutomationService, answersEveryMalformedCallWithAnErrorAndRunsNothing)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    ASSERT_TRUE(f.module->finishPending()) << "ready: whatever got through would run at once";

    // A QVariantMap would be sent as a{sv}. Building the map by hand gives it the signature a{ss},
    // which must be refused even though it holds the same name and text as a good call.
    QDBusArgument textMap;
    textMap.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    textMap.beginMapEntry();
    textMap << QStringLiteral("name") << QStringLiteral("notes");
    textMap.endMapEntry();
    textMap.endMap();
    // A thousand unknown names with integers where a text belongs. The expected TooMany shows that
    // the count is judged before names and types.
    QVariantMap huge;
    for (int index = 0; index < 1000; ++index)
        huge.insert(QStringLiteral("key%1").arg(index), index);

    struct Row {
        const char* name;
        QDBusMessage message;
        QString error;
    };
    // Made for its service and path alone, which the next statement copies into a call to another
    // interface.
    QDBusMessage noInterface = f.message(QStringLiteral("Properties"), {});
    noInterface = QDBusMessage::createMethodCall(noInterface.service(), noInterface.path(),
                                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("GetAll"));
    noInterface << QString(AutomationService::interfaceName);
    // Two families of errors: a call whose arguments have the wrong number or signature gets the
    // standard InvalidArgs, while a mistake inside arguments of the right signature gets one of
    // the service's own errors. A variant within a variant belongs to the second, because the
    // dictionary around it is still a{sv}.
    const std::vector<Row> rows{
        {"Perform without parameters", f.message("Perform", {QStringLiteral("ShelveIntent")}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Perform with a{ss}", f.message("Perform", {QStringLiteral("ShelveIntent"), QVariant::fromValue(textMap)}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Perform with the arguments swapped",
         f.message("Perform", {QVariantMap{{"name", "notes"}}, QStringLiteral("ShelveIntent")}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Perform with a variant in a variant",
         f.message("Perform", {QStringLiteral("ShelveIntent"),
                               QVariantMap{{"name", QVariant::fromValue(QDBusVariant(QStringLiteral("notes")))}}}),
         "com.tessmerrow.brimvale.Automation.Error.WrongType"},
        {"Perform with a list where a text goes",
         f.message("Perform", {QStringLiteral("ShelveIntent"), QVariantMap{{"name", QStringList{"a", "b"}}}}),
         "com.tessmerrow.brimvale.Automation.Error.WrongType"},
        {"Perform with a thousand parameters", f.message("Perform", {QStringLiteral("ShelveIntent"), huge}),
         "com.tessmerrow.brimvale.Automation.Error.TooMany"},
        {"Perform of an unknown action", f.message("Perform", {QStringLiteral("Shelve"), QVariantMap{}}),
         "com.tessmerrow.brimvale.Automation.Error.UnknownAction"},
        {"Describe with an argument", f.message("Describe", {QStringLiteral("all")}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Resolve with a text for the ids", f.message("Resolve", {QStringLiteral("BoxEntity"), QStringLiteral("b1")}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"Suggested of an unknown type", f.message("Suggested", {QStringLiteral("Box")}),
         "com.tessmerrow.brimvale.Automation.Error.UnknownEntityType"},
        {"ApplyFocusFilter without a filter", f.message("ApplyFocusFilter", {QVariantMap{}}),
         "com.tessmerrow.brimvale.Automation.Error.NoFocusFilter"},
        {"an unknown method", f.message("Shelve", {}), "org.freedesktop.DBus.Error.UnknownMethod"},
        {"another interface", noInterface, "org.freedesktop.DBus.Error.UnknownInterface"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QDBusMessage reply = f.call(row.message);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName().toStdString(), row.error.toStdString()) << reply.errorMessage().toStdString();
    }
    // The module has started, so a command that was let through would have run by now and be
    // counted.
    EXPECT_EQ(f.runs, 0);
    EXPECT_EQ(f.service->waitingCount(), 0);

    // Still answering after all that.
    const QDBusMessage described = f.call(f.message("Describe", {}));
    EXPECT_EQ(described.signature(), QStringLiteral("s"));
}

TEST(AutomationService, sendsEntitiesAsIdTitleAndSubtitle)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    // Sends one query and flattens its reply into "id|title|subtitle" lines, so a whole answer can
    // be compared at a glance.
    const auto entities = [&](const QString& method, const QVariantList& arguments) {
        const QDBusMessage reply = f.call(f.message(method, arguments));
        EXPECT_EQ(reply.signature(), QStringLiteral("a(sss)")) << reply.errorMessage().toStdString();
        QStringList flat;
        // Qt hands a nested type it does not know over as a QDBusArgument, which has to be read in
        // step with its signature: array, structure, three texts. It must be const, because
        // beginStructure() on one that is not const is the overload for writing.
        const auto list = reply.arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id, title, subtitle;
            list.beginStructure();
            list >> id >> title >> subtitle;
            list.endStructure();
            // An empty subtitle leaves a bar at the end, as in "b2|Blue box|", which shows that
            // the field is sent even when there is nothing in it.
            flat << id + QLatin1Char('|') + title + QLatin1Char('|') + subtitle;
        }
        list.endArray();
        return flat;
    };
    EXPECT_EQ(entities("Suggested", {QStringLiteral("BoxEntity")}), (QStringList{"b1|Red box|top", "b2|Blue box|"}));
    EXPECT_EQ(entities("Resolve", {QStringLiteral("BoxEntity"), QStringList{"b2"}}), QStringList{"b2|Blue box|"});
    EXPECT_EQ(entities("Match", {QStringLiteral("BoxEntity"), QStringLiteral("RED")}), QStringList{"b1|Red box|top"});
}

// Entity queries whose list takes a while are answered later, without a nested event loop, and
// wait among the other calls under the same cap. Ten thousand at once: the rest are refused as
// busy, the loop keeps turning on time, and the service answers promptly afterwards.
TEST(AutomationService, answersSlowEntityQueriesLaterUnderTheCapOfWaitingCalls)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    // The bus keeps at most 128 pending replies per connection, so the callers are many.
    constexpr int callers = 100;
    // With 100 connections this makes 10,000 calls, and keeps each connection below the 128
    // replies that may be pending.
    constexpr int callsEach = 100;
    std::vector<QDBusConnection> connections;
    for (int index = 0; index < callers; ++index)
        connections.push_back(f.bus.newConnection(QStringLiteral("storm%1").arg(index)));
    std::vector<QDBusPendingCall> calls;
    calls.reserve(callers * callsEach);
    for (int index = 0; index < callers * callsEach; ++index) {
        // The three kinds of query take turns, and so do the connections: call 4 is a Resolve sent
        // on storm4, call 5 a Match on storm5. All three kinds thus compete for the same room.
        const QDBusMessage query = index % 3 == 0 ? f.message("Suggested", {QStringLiteral("CrateEntity")})
                                   : index % 3 == 1
                                       ? f.message("Resolve", {QStringLiteral("CrateEntity"), QStringList{"c2", "c9"}})
                                       : f.message("Match", {QStringLiteral("CrateEntity"), QStringLiteral("BLUE")});
        calls.push_back(connections[std::size_t(index % callers)].asyncCall(query));
    }
    // A refused call counts as finished just like an answered one.
    const auto finished = [&] {
        return int(std::ranges::count_if(calls, [](const QDBusPendingCall& call) { return call.isFinished(); }));
    };
    // With a cap of 64, 9,936 calls must come back while no list has been delivered. The figure is
    // exact: one more would mean a waiting call was dropped, one fewer that the cap was passed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return finished() == callers * callsEach - AutomationService::maximumWaiting; }, 60'000))
        << finished();
    EXPECT_EQ(f.service->waitingCount(), AutomationService::maximumWaiting);
    // As many loads as waiting calls, so a refused query does not start to load its list.
    EXPECT_EQ(f.loads.size(), std::size_t(AutomationService::maximumWaiting));
    // No list has been delivered yet, so a call that is finished at this point can have ended in
    // no other way than as busy.
    for (const QDBusPendingCall& call : calls) {
        if (call.isFinished()) {
            EXPECT_EQ(call.error().name(), QStringLiteral("com.tessmerrow.brimvale.Automation.Error.Busy"));
        }
    }

    // Nothing blocks the loop while they wait.
    QElapsedTimer clock;
    clock.start();
    bool fired = false;
    // A 20 millisecond timer stands for other work on this thread. If a waiting query held the
    // loop, the timer would come late or not at all.
    QTimer::singleShot(20, [&] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 1000));
    EXPECT_LT(clock.elapsed(), 120);

    const AutomationEntities listed{{QStringLiteral("c1"), QStringLiteral("Red crate"), QString()},
                                    {QStringLiteral("c2"), QStringLiteral("Blue crate"), QStringLiteral("small")}};
    // The exchange leaves loads empty and gives the loop a vector of its own. The callbacks run
    // service code, and a query that added to loads meanwhile would otherwise upset the iteration.
    for (const AutomationEntitiesAnswer& load : std::exchange(f.loads, {}))
        load(listed);
    // The count falls while the callbacks run, before the replies have reached the callers; that
    // is why the next line has to wait.
    EXPECT_EQ(f.service->waitingCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished() == callers * callsEach; }, 20'000));
    int answered = 0;
    for (const QDBusPendingCall& call : calls) {
        const QDBusMessage reply = call.reply();
        // The refused calls are among these too and are passed over, so answered counts real
        // replies alone and must come to the cap.
        if (reply.type() != QDBusMessage::ReplyMessage)
            continue;
        ++answered;
        EXPECT_EQ(reply.signature(), QStringLiteral("a(sss)"));
    }
    EXPECT_EQ(answered, AutomationService::maximumWaiting);

    clock.restart();
    const QDBusMessage described = f.call(f.message("Describe", {}));
    EXPECT_EQ(described.signature(), QStringLiteral("s"));
    EXPECT_LT(clock.elapsed(), 100) << "answering at once again";
}

// Three queries from one caller and one from a caller that leaves wait for the same slow type, and
// each is answered by its own rule from one list.
TEST(AutomationService, answersEachKindOfSlowQueryFromTheLoadedListAndDropsTheLeaversAnswer)
{
    ServiceFixture f;
    ASSERT_TRUE(f.bus.isValid());
    ASSERT_TRUE(f.service->start());
    QDBusPendingCall suggested = f.caller.asyncCall(f.message("Suggested", {QStringLiteral("CrateEntity")}));
    QDBusPendingCall resolved = f.caller.asyncCall(
        f.message("Resolve", {QStringLiteral("CrateEntity"), QStringList{"c2", "c9", "c1"}}));
    QDBusPendingCall matched = f.caller.asyncCall(
        f.message("Match", {QStringLiteral("CrateEntity"), QStringLiteral("BLUE")}));
    QDBusConnection leaver = f.bus.newConnection(QStringLiteral("leaver"));
    const QString leaverName = leaver.name();
    QDBusPendingCall left = leaver.asyncCall(f.message("Suggested", {QStringLiteral("CrateEntity")}));
    // All four must have reached the service before the leaver goes, or its query might not be
    // there to be dropped.
    ASSERT_TRUE(f.waitForWaiting(4));
    leaver = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(leaverName);
    ASSERT_TRUE(f.waitForWaiting(3)) << "the leaver's query is dropped";

    const AutomationEntities listed{{QStringLiteral("c1"), QStringLiteral("Red crate"), QString()},
                                    {QStringLiteral("c2"), QStringLiteral("Blue crate"), QStringLiteral("small")}};
    // The leaver's callback is still in loads, since dropping its query does not take it out. It
    // is called with the others and must do nothing.
    for (const AutomationEntitiesAnswer& load : std::exchange(f.loads, {}))
        load(listed);
    const auto ids = [&](QDBusPendingCall& call) {
        EXPECT_TRUE(f.waitForAnswer(call));
        QStringList found;
        const auto list = call.reply().arguments().value(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id, title, subtitle;
            list.beginStructure();
            list >> id >> title >> subtitle;
            list.endStructure();
            found << id;
        }
        list.endArray();
        return found;
    };
    // One list, three answers: Suggested gives it whole, Resolve gives c2 before c1 as asked and
    // leaves out the unknown c9, and Match finds "Blue crate" whatever the case.
    EXPECT_EQ(ids(suggested), (QStringList{"c1", "c2"}));
    EXPECT_EQ(ids(resolved), (QStringList{"c2", "c1"}));
    EXPECT_EQ(ids(matched), QStringList{"c2"});
    EXPECT_EQ(f.service->waitingCount(), 0);

    // One that is never answered gives up with the others' bound.
    QDBusPendingCall unanswered = f.caller.asyncCall(f.message("Suggested", {QStringLiteral("CrateEntity")}));
    ASSERT_TRUE(f.waitForWaiting(1));
    f.test.scheduler.advance(AutomationService::answerTimeout);
    ASSERT_TRUE(f.waitForAnswer(unanswered));
    EXPECT_EQ(unanswered.error().name(), QStringLiteral("com.tessmerrow.brimvale.Automation.Error.NotReady"));
    // The query has ended with its error, but its callback is still held here and is now called
    // too late. The service has to ignore it: a call gets one reply, and the count must not change
    // again.
    for (const AutomationEntitiesAnswer& load : std::exchange(f.loads, {}))
        load(listed);
    EXPECT_EQ(f.service->waitingCount(), 0) << "a late list answers nobody";
}

} // namespace
} // namespace Brimvale
