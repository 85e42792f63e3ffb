/*
 * Sends status signals over a private bus and checks what the bridge lets through to the status
 * board module. A signal travels from a second connection to the bridge, which reads its
 * dictionary as a command and hands it to the module, where it adds or clears rows. Signals have
 * no reply, so the tests send a marker afterwards and wait for its row before judging the rest.
 * The last two tests leave the bus out and call perform directly, to see how commands fare while
 * the module is starting, missing or turned off.
 */
#include <App/StatusBoard/StatusBoardBridge.h>
#include <App/StatusBoard/StatusBusAddress.h>
#include <ModuleStatusBoard/StatusBoardModule.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

using Brimvale::StatusBoardBridge;
using HubCore::CommandOutcome;
using ModuleStatusBoard::StatusBoardModule;
using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusUpdate;

namespace {

// Waits on bus traffic only; never a fixed delay.
constexpr int busTimeoutMilliseconds = 10'000;

// A status board whose start finishes only when the test says so: a last part that waits.
class SlowStartingStatusBoard final : public StatusBoardModule {
public:
    explicit SlowStartingStatusBoard(Environment environment) : StatusBoardModule(std::move(environment))
    {
        // Keeps the completion callback instead of calling it, so the module's start stays
        // unfinished. The lambda captures this, which holds because the part belongs to the same
        // object.
        addPart([this](Done done) { pendingStart = std::move(done); }, {});
    }
    // Empty until the start has reached the waiting part. Calling it lets the start finish.
    Done pendingStart;
};

// The environment holds plain pointers, so the defaults, poster and scheduler must outlive the
// module built from it.
StatusBoardModule::Environment boardEnvironment(HubCore::UserDefaults& defaults, NotchKit::ActivityPosting& poster,
                                                HubCore::Scheduler& scheduler)
{
    return {.defaults = &defaults, .poster = &poster, .scheduler = &scheduler};
}

// Puts an unrelated module first, so the status board is never the registry's only one. A null
// argument gives a registry with no status board at all.
std::vector<std::unique_ptr<HubCore::HubModule>> modules(std::unique_ptr<HubCore::HubModule> statusBoard)
{
    std::vector<std::unique_ptr<HubCore::HubModule>> list;
    auto other = std::make_unique<TestSupport::FakeModule>(QStringLiteral("serverMonitor"));
    other->finishesImmediately = true;
    list.push_back(std::move(other));
    if (statusBoard)
        list.push_back(std::move(statusBoard));
    return list;
}

// The smallest show command used here: four text entries, all with the source ci.
QVariantMap showEntries(const QString& title)
{
    return {{"action", "show"}, {"source", "ci"}, {"state", "done"}, {"title", title}};
}

// A dictionary as it travels, entry by entry, so that a key may come twice.
using Entries = QList<std::pair<QString, QVariant>>;

// The application's side on a bus of the test's own, with a second connection as the sender.
struct Bridge : ::testing::Test {
    // The order of these members is also the order of teardown in reverse: the bridge goes first,
    // then the registry with its modules, then the objects those modules point to, and the bus
    // last.
    TestSupport::PrivateBus bus;
    // The type has no default constructor, so a name must be given here. SetUp assigns the real
    // connection once the bus is known to be up.
    QDBusConnection sender{QString()};
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    // Owned by the registry once SetUp has moved the module there; this pointer only gives the
    // tests access to its board, limiter and settings.
    StatusBoardModule* module = nullptr;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    std::unique_ptr<StatusBoardBridge> bridge;

    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid());
        sender = QDBusConnection::connectToBus(bus.address(), QStringLiteral("StatusBoardBridgeTests.sender"));
        ASSERT_TRUE(sender.isConnected());
        // Has to be stored before startEnabledModules, which starts only the modules marked as on.
        defaults.setBool(QStringLiteral("module.statusBoard.enabled"), true);
        auto statusBoard = std::make_unique<StatusBoardModule>(boardEnvironment(defaults, poster, scheduler));
        module = statusBoard.get();
        module->settings().setAcceptsStatuses(true);
        registry = std::make_unique<HubCore::ModuleRegistry>(modules(std::move(statusBoard)), defaults);
        registry->startEnabledModules();
        bridge = std::make_unique<StatusBoardBridge>(*registry, module, bus.connection());
        ASSERT_TRUE(bridge->start());
        // As the application does: claiming the name after listening is a round trip on the
        // same connection, so the bus has the listener's match in place once it returns.
        ASSERT_TRUE(bus.connection().registerService(QString(Brimvale::StatusBusAddress::serviceName)));
    }

    void TearDown() override
    {
        // Gives up this handle first, as a connection stays open while a copy of it exists. The
        // name must then be freed too, because connectToBus with a name still in use returns the
        // old connection, which would belong to the previous test's bus.
        sender = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("StatusBoardBridgeTests.sender"));
    }

    // Each list element becomes one argument of the signal. A list holding a map therefore sends a
    // single dictionary, and an empty list sends a signal with no arguments.
    void send(const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(Brimvale::StatusBusAddress::objectPath,
                                                          Brimvale::StatusBusAddress::interfaceName,
                                                          Brimvale::StatusBusAddress::signalName);
        message.setArguments(arguments);
        // A failed assertion here leaves only this helper. The calling test goes on, and its wait
        // for the marker then runs out.
        ASSERT_TRUE(sender.send(message));
    }

    // Writes the dictionary by hand because a QVariantMap holds a key only once. Wrapping the
    // values in QDBusVariant gives the same wire type, a{sv}, that a QVariantMap would have.
    void sendEntries(const Entries& entries)
    {
        QDBusArgument dictionary;
        dictionary.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
        for (const auto& [key, value] : entries) {
            dictionary.beginMapEntry();
            dictionary << key << QDBusVariant(value);
            dictionary.endMapEntry();
        }
        dictionary.endMap();
        send({QVariant::fromValue(dictionary)});
    }

    // Signals of one sender arrive in order: once the marker's row is there, everything sent
    // before it has been handled.
    bool sendMarkerAndWait()
    {
        send({showEntries(QStringLiteral("marker"))});
        return QTest::qWaitFor(
            [&] {
                // New rows are placed in front, so the marker is at index 0 once handled and the
                // row sent just before it is at index 1.
                const auto& rows = module->board().rows();
                return !rows.isEmpty() && rows.front().update.title == QLatin1StringView("marker");
            },
            busTimeoutMilliseconds);
    }
};

} // namespace

TEST_F(Bridge, startingTwiceListensOnce)
{
    // SetUp has already started the bridge. A second start must report success without connecting
    // to the signal again.
    EXPECT_TRUE(bridge->start());
    send({showEntries(QStringLiteral("Tests passed"))});
    ASSERT_TRUE(sendMarkerAndWait());
    EXPECT_EQ(module->board().rows().size(), 2);
    // Two signals were sent, the test's own and the marker. A bridge listening twice would have
    // passed four commands to the limiter.
    EXPECT_EQ(module->limiter().accepted().size(), 2u) << "each signal was handled once";
}

TEST_F(Bridge, keepsOnlyTextValues)
{
    QVariantMap entries = showEntries(QStringLiteral("Tests passed"));
    entries.insert("detail", 42);
    // Besides the five texts, six entries of other types: they count toward no limit.
    entries.insert("key", QStringList{"build"});
    for (int index = 0; index < 4; ++index)
        entries.insert(QStringLiteral("extra%1").arg(index), index);
    // With the four texts from showEntries these make seven text values, within the eight that a
    // later test shows to be accepted. The six values of other types bring the map to thirteen
    // entries, and it still gets through.
    entries.insert("text1", QStringLiteral("x"));
    entries.insert("text2", QStringLiteral("x"));
    entries.insert("text3", QStringLiteral("x"));
    send({entries});
    ASSERT_TRUE(sendMarkerAndWait());
    ASSERT_EQ(module->board().rows().size(), 2);
    const StatusUpdate& shown = module->board().rows()[1].update;
    EXPECT_EQ(shown.title, "Tests passed");
    // The number under detail and the list under key are dropped, not turned into text, and the
    // rest of the command still counts.
    EXPECT_EQ(shown.detail, std::nullopt);
    EXPECT_EQ(shown.key, std::nullopt);
}

TEST_F(Bridge, ignoresSignalsThatAreNoCommand)
{
    QVariantMap tooMany = showEntries(QStringLiteral("nine texts"));
    // Starts from the four entries of showEntries and adds extra0 to extra4, which makes nine
    // texts, one more than is accepted.
    for (int index = 0; tooMany.size() < 9; ++index)
        tooMany.insert(QStringLiteral("extra%1").arg(index), QStringLiteral("x"));
    QVariantMap longTitle = showEntries(QString(4097, QLatin1Char('t')));
    QVariantMap badState = showEntries(QStringLiteral("bad state"));
    // Differs from the valid state only in its capital letter, so state names have to match
    // exactly.
    badState.insert("state", QStringLiteral("Done"));
    const QVariantList shapes[] = {
        {tooMany},
        {longTitle},
        {badState},
        {QVariantMap{{"action", "remove"}}},
        {QStringLiteral("not a dictionary")},
        {showEntries(QStringLiteral("two")), showEntries(QStringLiteral("arguments"))},
        {},
    };
    for (const QVariantList& shape : shapes)
        send(shape);
    ASSERT_TRUE(sendMarkerAndWait());
    // Only the marker is left. It was sent last, so all seven shapes had been handled and refused
    // before it appeared.
    EXPECT_EQ(module->board().rows().size(), 1);
}

TEST_F(Bridge, readsOnlyBusStringsAndCountsEveryEntry)
{
    // Object paths and signatures are written like text but have D-Bus types of their own. The
    // rows below require that neither is taken for a string.
    const QVariant path = QVariant::fromValue(QDBusObjectPath("/ci"));
    const QVariant signature = QVariant::fromValue(QDBusSignature("s"));
    const Entries show{{"action", "show"}, {"source", "ci"}, {"state", "done"}, {"title", "new"}};
    // Replaces the value under a key in a copy of show, so the number of entries stays at four. A
    // key that is not there would leave the copy unchanged.
    const auto showWith = [&](const QString& key, const QVariant& value) {
        Entries entries = show;
        for (auto& entry : entries) {
            if (entry.first == key)
                entry.second = value;
        }
        return entries;
    };
    const Entries clear{{"action", "clear"}};
    // Added to the four entries of show, these make eight, which is accepted, and the last title
    // wins. One more title makes nine and is refused, although only four different keys are
    // present: entries are counted as they arrive, before repeated keys are merged.
    const Entries fourTitles{{"title", "t1"}, {"title", "t2"}, {"title", "t3"}, {"title", "last"}};
    // The board as each row finds it. A row that expects this was refused as a whole.
    const QStringList standing{"one", "two (build)"};
    // A value of the wrong type is treated differently in the two commands. A show merely loses
    // its detail, but a clear is refused: without its key, a clear for source ci would remove
    // every row of that source, and one with neither would empty the board.
    const struct {
        const char* name;
        Entries entries;
        QStringList board; // titles, with the detail in brackets
    } rows[] = {
        {"show", show, {"new", "one", "two (build)"}},
        {"object path as title", showWith("title", path), standing},
        {"signature as state", showWith("state", signature), standing},
        {"object path as detail is left out", show + Entries{{"detail", path}}, {"new", "one", "two (build)"}},
        {"8 entries with repeated titles", show + fourTitles, {"last", "one", "two (build)"}},
        {"9 entries with repeated titles", show + fourTitles + Entries{{"title", "t5"}}, standing},
        {"9 entries with one key nine times", Entries(9, {"action", "clear"}), standing},
        {"clear by source", clear + Entries{{"source", "ci"}}, {"one"}},
        {"clear with an object path as source", clear + Entries{{"source", path}}, standing},
        {"clear with a number as key", clear + Entries{{"source", "ci"}, {"key", 7}}, standing},
        {"clear with a signature as key", clear + Entries{{"key", signature}}, standing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row on a fresh board, past the last row's rate window.
        scheduler.manualClock().set(scheduler.now() + 61);
        module->board().removeAll();
        // The two standing rows are put in directly, not over the bus. They have different
        // sources, deploy and ci, so that a clear by source can remove one and leave the other.
        module->commands().perform(StatusCommand::show({"deploy", "one", {}, StatusUpdate::State::running, {}}),
                                   StatusChannel::shortcuts);
        module->commands().perform(StatusCommand::show({"ci", "two", "build", StatusUpdate::State::running, {}}),
                                   StatusChannel::shortcuts);

        sendEntries(row.entries);
        ASSERT_TRUE(sendMarkerAndWait());
        QStringList board;
        for (const auto& shown : module->board().rows()) {
            if (shown.update.title != QLatin1StringView("marker"))
                board << shown.update.title + (shown.update.detail ? " (" + *shown.update.detail + ")" : QString());
        }
        // Rows are kept by arrival, whereas the expected titles are in alphabetical order. Sorting
        // makes the comparison depend on the contents alone.
        board.sort();
        // Joined into one string so that a failure prints both boards in full.
        EXPECT_EQ(board.join(", ").toStdString(), row.board.join(", ").toStdString());
    }
}

TEST_F(Bridge, clearsEveryRowForAClearWithNothingElse)
{
    send({showEntries(QStringLiteral("one"))});
    send({QVariantMap{{"action", "show"}, {"source", "deploy"}, {"state", "running"}, {"title", "two"}}});
    ASSERT_TRUE(sendMarkerAndWait());
    // Three rows, as the marker stays on the board beside the two that were sent.
    ASSERT_EQ(module->board().rows().size(), 3);
    send({QVariantMap{{"action", "clear"}}});
    // No marker can follow here, as it would put a row back on the board. The empty board is
    // itself the sign that the clear has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return module->board().rows().isEmpty(); }, busTimeoutMilliseconds));
}

TEST(StatusBoardBridge, handlesACommandAfterTheModuleHasStarted)
{
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    defaults.setBool(QStringLiteral("module.statusBoard.enabled"), true);
    auto slow = std::make_unique<SlowStartingStatusBoard>(boardEnvironment(defaults, poster, scheduler));
    // Taken before the module moves into the registry, which owns it from then on.
    SlowStartingStatusBoard* module = slow.get();
    module->settings().setAcceptsStatuses(true);
    HubCore::ModuleRegistry registry(modules(std::move(slow)), defaults);
    registry.startEnabledModules();
    // The start has got as far as the waiting part, so the module is enabled but not yet running.
    ASSERT_TRUE(module->pendingStart);

    // Given a connection that is not open and never started as a listener: perform is called
    // directly and needs no bus.
    StatusBoardBridge bridge(registry, module, QDBusConnection(QString()));
    std::optional<CommandOutcome> answer;
    bridge.perform(StatusCommand::show({"ci", "Tests passed", {}, StatusUpdate::State::done, {}}),
                   StatusChannel::shortcuts, [&](const CommandOutcome& outcome) { answer = outcome; });
    EXPECT_FALSE(answer) << "waits for the start";
    EXPECT_TRUE(module->board().rows().isEmpty());

    // The waiting command runs inside this call, so both the answer and the row are there without
    // a turn of the event loop.
    module->pendingStart();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sentence, "Shown in Brimvale: Tests passed.");
    EXPECT_EQ(module->board().rows().size(), 1);
}

TEST(StatusBoardBridge, answersForAMissingOrDisabledModule)
{
    HubCore::InMemoryDefaults defaults;
    // The registry holds only the unrelated module, and the bridge below gets a null pointer to
    // match.
    HubCore::ModuleRegistry withoutBoard(modules(nullptr), defaults);
    StatusBoardBridge missing(withoutBoard, nullptr, QDBusConnection(QString()));
    std::optional<CommandOutcome> answer;
    missing.perform(StatusCommand::clear(), StatusChannel::shortcuts, [&](const CommandOutcome& o) { answer = o; });
    EXPECT_EQ(answer, CommandOutcome("This action is not available.", "Brimvale", "Not available",
                                     HubDesign::HubStatus::warning));

    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    auto board = std::make_unique<StatusBoardModule>(boardEnvironment(defaults, poster, scheduler));
    StatusBoardModule* boardOff = board.get();
    // The defaults were never given the status board's enabled key, so the module is present but
    // off.
    HubCore::ModuleRegistry withBoardOff(modules(std::move(board)), defaults);
    StatusBoardBridge off(withBoardOff, boardOff, QDBusConnection(QString()));
    // The variable still holds the first bridge's answer, which does not say that the module is
    // off, so the check below fails unless this callback runs.
    off.perform(StatusCommand::clear(), StatusChannel::shortcuts, [&](const CommandOutcome& o) { answer = o; });
    EXPECT_EQ(answer->detail, "Turned off") << "the module answers at once that it is off";
}
