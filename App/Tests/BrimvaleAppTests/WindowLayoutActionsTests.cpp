/*
 * Tests the window layout actions as automation callers reach them: by name through the catalogue,
 * with answers coming back as sentences. The fixture builds a real layouts module inside a module
 * registry, gives it in-memory windows, storage and time, and lets it add its actions to the
 * catalogue. A call passes from the catalogue through the command runner to the module, and
 * whatever it leaves due runs when the virtual scheduler is told to. One test covers saving and
 * restoring, the other how layouts are suggested, resolved and matched.
 */
#include <App/Intents/AppShortcuts.h>
#include <App/Intents/AutomationCatalogue.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <NotchKit/Automation/CommandRunner.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeWindowAccess.h>
#include <TestSupport/TestServices.h>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using namespace ModuleWindowLayouts;
using Given = AutomationCatalogue::Given;

// The setup the fixture reports as current. travel() has another display and size, so layouts
// stored for it belong to a different setup.
DisplaySetup desk() { return DisplaySetup({{1, 1, 0, 0, 0, 1920, 1080, false}}); }
DisplaySetup travel() { return DisplaySetup({{2, 2, 0, 0, 0, 1366, 768, true}}); }

// The two actions over a real window layouts module whose manager reads in-memory windows.
struct LayoutActionsFixture {
    LayoutActionsFixture()
    {
        // Stored before the registry starts its modules, since startEnabledModules() goes by this
        // value.
        test.defaults.setBool(HubCore::ModuleRegistry::defaultsKey(QStringLiteral("windowLayouts")), true);
        windows->windows = {{"org.gnome.TextEditor", "Text Editor", "notes.txt", 10, 20, 800, 600},
                            {"org.gnome.Terminal", "Terminal", "shell", 900, 40, 700, 500}};
        WindowLayoutsModule::Environment environment;
        environment.defaults = &layoutDefaults;
        environment.manager.windows = windows;
        environment.manager.activityCenter = &poster;
        environment.manager.currentSetup = [] { return desk(); };
        environment.manager.now = [this] { return test.scheduler.clock().wallNow().toUTC(); };
        // Answers within the call, so saving and restoring never wait for a permission prompt.
        environment.manager.isTrusted = [](QObject*, LayoutManager::TrustAnswer answer) { answer(true); };
        environment.manager.scheduler = &test.scheduler;
        environment.replies = &poster;
        // The factory moves the local environment into the module, so it has to run during this
        // call and only once. The module pointer it sets is used right after.
        test.makeRegistry([this, &environment](const NotchKit::AppServices&) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto built = std::make_unique<WindowLayoutsModule>(std::move(environment));
            // The registry takes over ownership; this plain pointer is valid only as long as the
            // registry keeps the module.
            module = built.get();
            modules.push_back(std::move(built));
            return modules;
        });
        store = &module->manager().store();
        test.registry->startEnabledModules();
        // Runs what the start left due, so the module is settled before the actions are added.
        test.scheduler.runDue();
        runner = std::make_unique<NotchKit::CommandRunner>(*test.registry, &test.activityCenter);
        module->addAutomation(catalogue, *runner);
        catalogue.setShortcuts(appShortcuts());
    }

    // The dialog of one call, or the error's name.
    QString perform(const QString& action, const Given& given)
    {
        // The reply writes into this local, so the answer has to arrive before the function
        // returns; runDue() below gives queued work the chance to deliver it.
        std::optional<QString> dialog;
        const auto called = catalogue.perform(
            action, given, AutomationReply([&](const AutomationResult& result) { dialog = result.dialog; }));
        if (!called)
            return called.error().name;
        test.scheduler.runDue();
        // A call that was accepted but never answered gives a text of its own, so it cannot pass
        // for an empty dialog or an error name.
        return dialog.value_or(QStringLiteral("<no answer>"));
    }

    TestSupport::TestServices test;
    HubCore::InMemoryDefaults layoutDefaults;
    // Shared with the module's manager, so a test can move windows here and the module sees the
    // change.
    std::shared_ptr<TestSupport::FakeWindowAccess> windows = std::make_shared<TestSupport::FakeWindowAccess>();
    TestSupport::FakeActivityPoster poster;
    WindowLayoutsModule* module = nullptr;
    LayoutStore* store = nullptr;
    std::unique_ptr<NotchKit::CommandRunner> runner;
    AutomationCatalogue catalogue;
};

TEST(WindowLayoutActions, saveAndRestoreThroughTheCatalogueAndAnswerWithTheSentence)
{
    LayoutActionsFixture f;
    const AutomationAction* save = f.catalogue.action(QStringLiteral("SaveLayoutIntent"));
    const AutomationAction* restore = f.catalogue.action(QStringLiteral("RestoreLayoutIntent"));
    ASSERT_TRUE(save && restore);
    EXPECT_EQ(save->title.text(), "Save Window Layout");
    EXPECT_EQ(save->summary.text(), "Save the window layout as ${name}");
    EXPECT_EQ(restore->title.text(), "Restore Window Layout");
    EXPECT_EQ(restore->summary.text(), "Restore ${layout}");
    EXPECT_EQ(f.catalogue.entityType(QStringLiteral("LayoutEntity"))->typeName.text(), "Window Layout");

    // The name is trimmed before saving. The call without a name further down becomes "Layout 2",
    // one layout being stored already.
    EXPECT_EQ(f.perform("SaveLayoutIntent", {{"name", QStringLiteral(" Desk ")}}),
              "Saved \u201CDesk\u201D with 2 windows.");
    ASSERT_EQ(f.store->layouts().size(), 1);
    // A copy, because the next save changes the stored list while the id and windows of this
    // layout are still needed.
    const SavedLayout saved = f.store->layouts().first();
    EXPECT_EQ(f.perform("SaveLayoutIntent", {}), "Saved \u201CLayout 2\u201D with 2 windows.");

    // Moves both windows away from their saved places, for example x from 10 to 110, so that the
    // restore has something to put back.
    for (auto& window : f.windows->windows)
        window.x += 100;
    const QString id = saved.id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(f.perform("RestoreLayoutIntent", {{"layout", id}}), "Moved 2 windows into \u201CDesk\u201D.");
    EXPECT_EQ(f.windows->windows, saved.windows);
    // A well-formed id that names no layout is accepted as a call and answered with a sentence;
    // only malformed ids are refused with an error.
    EXPECT_EQ(f.perform("RestoreLayoutIntent", {{"layout", QUuid::createUuid().toString(QUuid::WithoutBraces)}}),
              "That layout no longer exists.");
    const int restores = f.windows->restores;
    // The valid form is 36 characters without braces. Tried here are a name, an empty text, 35
    // characters, 37 characters, and the right id inside braces.
    for (const QString& malformed :
         {QStringLiteral("Desk"), QStringLiteral(""), id.left(35), id + "0", "{" + id + "}"}) {
        SCOPED_TRACE(malformed.toStdString());
        EXPECT_EQ(f.perform("RestoreLayoutIntent", {{"layout", malformed}}), AutomationErrors::malformedID);
    }
    EXPECT_EQ(f.windows->restores, restores) << "a refused call runs nothing";

    const auto shortcuts = f.catalogue.shortcuts();
    for (const char* action : {"SaveLayoutIntent", "RestoreLayoutIntent"})
        EXPECT_TRUE(std::ranges::any_of(shortcuts, [&](const AutomationShortcut& s) {
            return s.actionID == QLatin1StringView(action);
        })) << action;
}

TEST(WindowLayoutActions, theQueryOffersTheCurrentSetupAndResolvesEverySetup)
{
    LayoutActionsFixture f;
    // The dates are chosen so that newest first differs from both stored and alphabetical order,
    // either of which would put Studio Left ahead of studio right. The layout of the other setup
    // is the newest, so its absence from the suggestions cannot be due to age.
    SavedLayout older{QUuid::createUuid(), "Studio Left", desk(), {}, QDateTime::fromSecsSinceEpoch(1000), true};
    SavedLayout newer{QUuid::createUuid(), "studio right", desk(), {}, QDateTime::fromSecsSinceEpoch(2000), false};
    SavedLayout away{QUuid::createUuid(), "Studio Away", travel(), {}, QDateTime::fromSecsSinceEpoch(3000), true};
    f.store->setLayouts({older, away, newer});
    const auto titles = [](const std::expected<std::vector<AutomationEntity>, AutomationError>& found) {
        QStringList names;
        // value() throws if the catalogue returned an error, so a failed query cannot pass for an
        // empty result.
        for (const AutomationEntity& entity : found.value())
            names.append(entity.title);
        return names;
    };
    EXPECT_EQ(titles(f.catalogue.suggested("LayoutEntity")), QStringList({"studio right", "Studio Left"}));
    // Entities carry their ids in upper case, while the restore above worked with a lower-case id,
    // so both forms are accepted.
    EXPECT_EQ(f.catalogue.suggested("LayoutEntity")->front().id, newer.id.toString(QUuid::WithoutBraces).toUpper());
    const auto entityID = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    // Resolving covers every setup and keeps the order of the request, not that of the store: away
    // comes before older. The unreadable id and the one in braces are skipped without failing the
    // rest.
    EXPECT_EQ(titles(f.catalogue.resolve("LayoutEntity",
                                         {entityID(away.id), "nonsense", away.id.toString(), entityID(older.id)})),
              QStringList({"Studio Away", "Studio Left"}))
        << "ids of another form name nothing";
    // Matching ignores case but, like the suggestions, covers only the current setup, so Studio
    // Away is missing.
    EXPECT_EQ(titles(f.catalogue.match("LayoutEntity", "STUDIO")), QStringList({"studio right", "Studio Left"}));
    // The leading space matches the one inside "Studio Left"; a trailing space has nothing to
    // match there.
    EXPECT_EQ(titles(f.catalogue.match("LayoutEntity", " left")), QStringList({"Studio Left"})) << "not trimmed";
    EXPECT_TRUE(titles(f.catalogue.match("LayoutEntity", "left ")).isEmpty());

    // The module is found also while it is off, and answers for itself then.
    f.test.registry->setEnabled(false, QStringLiteral("windowLayouts"));
    f.test.scheduler.runDue();
    EXPECT_EQ(titles(f.catalogue.suggested("LayoutEntity")).size(), 2);
    // The call also lacks its layout, yet the answer is about the module being off, so that is
    // what the caller learns first.
    EXPECT_EQ(f.perform("RestoreLayoutIntent", {}), "Window Layouts is turned off. Turn it on in Brimvale settings.");
}

} // namespace
} // namespace Brimvale
