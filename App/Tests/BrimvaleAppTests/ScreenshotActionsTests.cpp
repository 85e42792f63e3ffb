/*
 * Runs the latest-screenshot and search actions through the automation catalogue, over a real
 * screenshots module and an island on one fake screen. The fixture builds and starts the registry,
 * waits for the module's pipeline, then connects the island and registers the actions. Performing
 * an action pumps both the test scheduler and Qt's event loop until its reply arrives. The tests
 * then compare the reply's text and values, and the state the island was left in, with the module
 * on and off.
 */
#include <App/Intents/AppActions.h>
#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/OpenIslandAction.h>
#include <App/StatusBoard/StatusBoardBridge.h>

#include <ModuleScreenshots/Recognition/TextRecognizing.h>
#include <ModuleScreenshots/ScreenshotsModule.h>

#include <NotchKit/Automation/CommandRunner.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Window/IslandOpener.h>
#include <NotchKit/Window/NotchWindowController.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeScreenListing.h>
#include <TestSupport/TestServices.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <IslandOnOneScreen.h>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using ModuleScreenshots::ScreenshotsModule;
using NotchKit::NotchState;
using Given = AutomationCatalogue::Given;

// Serves as the module's key in the defaults and as the tab the island is expected to open on.
const QString screenshots = QStringLiteral("screenshots");
// The fake screen is built with this id and its view model is looked up by it, so both must use
// the same one.
constexpr NotchKit::DisplayID screenID = 7;

// Recognises nothing in any file, so searchable text in the index comes from what a test writes
// there itself.
class NoText final : public ModuleScreenshots::TextRecognizing {
public:
    void recognizeText(const QString&, QObject* context, Answer answer) override
    {
        // The queued call delivers the answer on a later pass of the event loop, never from inside
        // recognizeText(). Qt drops it if the context object is destroyed first.
        QMetaObject::invokeMethod(
            context, [answer] { answer(QString()); }, Qt::QueuedConnection);
    }
};

// The two screenshot actions over a real module (a temporary folder and index) and a real
// island on one fake screen.
struct ScreenshotActionsFixture {
    explicit ScreenshotActionsFixture(bool enabled)
    {
        // The folder and the enabled flag are set up before the registry starts its modules.
        QDir().mkpath(folder);
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(screenshots), enabled);
        test.makeRegistry([this](const NotchKit::AppServices& made) {
            ScreenshotsModule::Environment environment;
            environment.defaults = made.defaults;
            environment.assistant.recognizer = std::make_shared<NoText>();
            environment.assistant.makeIndex = [this](QObject* context, auto answer) {
                ModuleScreenshots::ScreenshotIndex::open(dir.filePath(QStringLiteral("index.sqlite")), context, answer);
            };
            environment.assistant.activityCenter = made.activityCenter;
            environment.assistant.scheduler = made.scheduler;
            environment.assistant.systemFolder = [this] { return folder; };
            environment.replies = made.activityCenter;
            // `services` is read through `this` when the call comes, not when the lambda is made.
            // That matters because it is filled in only after the registry has started.
            environment.openIsland = [this](const QString& tab) { NotchKit::openIslandForAnswer(services, tab); };
            auto built = std::make_unique<ScreenshotsModule>(std::move(environment));
            // The plain pointer is taken before ownership moves into the returned list.
            module = built.get();
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            modules.push_back(std::move(built));
            return modules;
        });
        test.registry->startEnabledModules();
        // A module that is off gets no wait, as !enabled is true at once. Otherwise the pipeline
        // has to exist before a test uses the module.
        settle([&] { return !enabled || module->assistant().pipeline(); });
        services = test.services();
        // The opener goes into the services before the actions receive them, and it gets its
        // island as soon as the controller exists.
        services.islandOpener = &opener;
        bridge = std::make_unique<StatusBoardBridge>(*test.registry, nullptr, QDBusConnection(QString()));

        controller = TestSupport::islandOnOneScreen(test, screenID);
        opener.setIsland(controller.get());
        addAppActions(catalogue, services, *bridge);
        runner = std::make_unique<NotchKit::CommandRunner>(*test.registry, &test.activityCenter);
        module->addAutomation(catalogue, *runner);
    }
    // Takes the island down while all other members still exist. Left to member order, the
    // catalogue and the runner would go first.
    ~ScreenshotActionsFixture() { controller.reset(); }

    // Alternates the scheduler's due work with Qt's events, as an answer may need both, for at
    // most 20 seconds of real time. The condition is evaluated once more at the end, so a timeout
    // comes back as false.
    bool settle(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired()) {
            test.scheduler.runDue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }
    AutomationResult perform(const QString& action, const Given& given)
    {
        std::optional<AutomationResult> answer;
        const auto performed = catalogue.perform(
            action, given, AutomationReply([&](const AutomationResult& result) { answer = result; }));
        // A refused action gives a false result that carries the error, whose message is then
        // printed.
        EXPECT_TRUE(performed) << (performed ? std::string() : performed.error().message.toStdString());
        EXPECT_TRUE(settle([&] { return answer.has_value(); }));
        // The placeholder makes a missing reply fail as a readable text mismatch, where value()
        // would throw.
        return answer.value_or(AutomationResult{QStringLiteral("<no answer>"), {}});
    }
    NotchState island() const { return controller->viewModel(screenID)->state(); }

    QTemporaryDir dir;
    // Initialised from `dir`, which therefore has to be declared above it.
    QString folder = dir.filePath(QStringLiteral("Screenshots"));
    TestSupport::TestServices test;
    NotchKit::IslandOpener opener;
    NotchKit::AppServices services;
    // Not owned here: the module belongs to the list handed to the registry.
    ScreenshotsModule* module = nullptr;
    std::unique_ptr<StatusBoardBridge> bridge;
    std::unique_ptr<NotchKit::NotchWindowController> controller;
    std::unique_ptr<NotchKit::CommandRunner> runner;
    AutomationCatalogue catalogue;
};

TEST(ScreenshotActions, carryTheLatestFileAndOpenTheIslandOnTheirSearch)
{
    ScreenshotActionsFixture f(true);
    // Before anything is indexed, the action still answers, with a message and no values.
    const AutomationResult empty = f.perform(QStringLiteral("LatestScreenshotIntent"), {});
    EXPECT_EQ(empty.dialog, QStringLiteral("No screenshots have been indexed yet."));
    EXPECT_TRUE(empty.value.isEmpty());

    const QString path = QDir(f.folder).filePath(QStringLiteral("Screenshot 1.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    bool written = false;
    // The entry goes straight into the index with its text, so the empty file on disk never needs
    // to be recognised.
    f.module->assistant().index()->upsert(path, QStringLiteral("Screenshot 1"), QStringLiteral("invoice"),
                                          QDateTime::currentDateTime(), std::nullopt, f.module,
                                          [&](auto) { written = true; });
    // The write reports back through a callback, and asking for the latest file before that could
    // still find an empty index.
    ASSERT_TRUE(f.settle([&] { return written; }));
    const AutomationResult latest = f.perform(QStringLiteral("LatestScreenshotIntent"), {});
    EXPECT_EQ(latest.value.value(QStringLiteral("file")).toString(), path);
    EXPECT_TRUE(latest.dialog.startsWith(QStringLiteral("The latest screenshot is \u201CScreenshot 1.png\u201D")));

    for (const char* text : {"invoice", "nothing"}) {
        SCOPED_TRACE(text);
        // Ends collapsed from either start: a closed island opens and is closed again, an open one
        // just closes. The expanded state checked below is then the search's own doing.
        f.controller->toggleExpanded();
        if (f.island().isExpanded())
            f.controller->toggleExpanded();
        const AutomationResult found = f.perform(QStringLiteral("SearchScreenshotsIntent"), {{"text", text}});
        EXPECT_EQ(found.dialog, QString::fromUtf8(text) == QLatin1String("invoice")
                                    ? QStringLiteral("One screenshot mentions \u201Cinvoice\u201D.")
                                    : QStringLiteral("No screenshot mentions \u201Cnothing\u201D."));
        // A search without a match opens the page too.
        EXPECT_EQ(f.island(), NotchState::expanded(screenshots));
    }
    EXPECT_EQ(f.module->assistant().query(), QStringLiteral("nothing"));
}

// The page opened for the search closes as usual once the answer has shown for a reply's time,
// the pointer being elsewhere.
TEST(ScreenshotActions, theSearchLeavesTheIslandToItsUsualClosing)
{
    ScreenshotActionsFixture f(true);
    f.test.pointer.location = QPointF(700, 600);
    const AutomationResult found = f.perform(QStringLiteral("SearchScreenshotsIntent"), {{"text", "invoice"}});
    EXPECT_EQ(found.dialog, QStringLiteral("No screenshot mentions \u201Cinvoice\u201D."));
    EXPECT_EQ(f.island(), NotchState::expanded(screenshots));
    // The two steps bracket the closing time: if the duration were 5 seconds, the page would be
    // open at 4.9 and closed at 5.0.
    f.test.scheduler.advance(HubDesign::HubTiming::peekDurationHigh - 0.1);
    EXPECT_TRUE(f.island().isExpanded());
    f.test.scheduler.advance(0.1);
    EXPECT_FALSE(f.island().isExpanded());
}

TEST(ScreenshotActions, carryNoFileAndOpenNothingWhileTheModuleIsOff)
{
    ScreenshotActionsFixture f(false);
    const AutomationResult latest = f.perform(QStringLiteral("LatestScreenshotIntent"), {});
    EXPECT_TRUE(latest.dialog.contains(QStringLiteral("turned off"))) << latest.dialog.toStdString();
    EXPECT_TRUE(latest.value.isEmpty());
    // The answer's text is not compared here, but perform() still expects one to arrive.
    f.perform(QStringLiteral("SearchScreenshotsIntent"), {{"text", "invoice"}});
    EXPECT_FALSE(f.island().isExpanded());
    // A required text missing is refused before anything runs.
    EXPECT_FALSE(f.catalogue.perform(QStringLiteral("SearchScreenshotsIntent"), {},
                                     AutomationReply([](const AutomationResult&) {})));
}

} // namespace
} // namespace Brimvale
