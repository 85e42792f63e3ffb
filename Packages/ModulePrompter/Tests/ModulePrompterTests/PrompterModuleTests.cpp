/*
 * Tests the prompter module through its commands, its sleep handling, its views and its automation
 * actions, on virtual time and defaults in memory. ModuleFixture builds a module over the shared
 * services and fills its store; the tests then issue commands, let queued work run with settle,
 * and look at the player, the store and the activity center. The command table is the core: each
 * row sets up a state, runs one command and checks its answer, its posts and the phase it leaves.
 */
#include "PrompterFixtures.h"

#include <ModulePrompter/Commands/PrompterCommands.h>
#include <ModulePrompter/PrompterModule.h>
#include <ModulePrompter/Views/PrompterCompactView.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <TestSupport/KeptCatalogue.h>
#include <TestSupport/FakeSleepWakeSource.h>

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ModulePrompter;
using Phase = PrompterPlayer::Phase;
using HubCore::CommandOutcome;
using HubCore::HubStatus;

namespace {

// The services are the base, so they exist before the module that borrows them and outlive it. The
// module in turn precedes the two references taken from it.
struct ModuleFixture : PrompterServices {
    TestSupport::FakeSleepWakeSource sleepWake;
    PrompterModule module{environment(&sleepWake)};
    PrompterScriptStore& store = module.store();
    PrompterPlayer& player = module.player();

    ModuleFixture(std::initializer_list<std::pair<const char*, const char*>> scripts = {})
    {
        // With no scripts given, the store keeps what the module put there.
        if (scripts.size() == 0)
            return;
        QList<PrompterScript> list;
        for (const auto& [name, text] : scripts)
            list.append(PrompterScript{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(text)});
        // The list is set before the selection, so the selected id belongs to a script the store
        // has. The first script is the one a start without a name picks.
        store.setScripts(list);
        store.setSelectedID(list.first().id);
    }
    // The reply peeks posted so far: the activities of the module other than the showcase.
    int replies() const { return replyCount; }
    // Counts from this call on. The showcase is told apart by its style, as only standard
    // activities of this module are counted.
    void countReplies()
    {
        QObject::connect(&center, &NotchKit::ActivityCenter::currentChanged, &center, [this] {
            // The id is compared with the last one counted, so a repeated signal for the same peek
            // adds nothing.
            if (center.current() && center.current()->style() == NotchKit::NotchActivity::Style::standard
                && center.current()->moduleID() == "prompter" && center.current()->id() != lastReply) {
                lastReply = center.current()->id();
                ++replyCount;
            }
        });
    }
    int replyCount = 0;
    QUuid lastReply;
};

} // namespace

// A reply is posted in exactly the rows that end in the stopped phase; while a script is loaded,
// the command's answer is returned without a peek.
TEST(PrompterModule, answersEveryCommandAndPostsOnlyWhileNothingPlays)
{
    // arrange brings the fresh fixture into the starting state, command is the one call under
    // test, and the last three fields are what must hold after it.
    struct Row {
        const char* name;
        std::function<void(ModuleFixture&)> arrange;
        std::function<CommandOutcome(PrompterCommands&)> command;
        CommandOutcome answer;
        bool posts;
        Phase phaseAfter;
    };
    // The name is captured by value, because the row's function runs long after this helper has
    // returned.
    const auto start = [](std::optional<QString> name) {
        return [name](PrompterCommands& m) { return m.startPrompter(name); };
    };
    const auto pause = [](PrompterCommands& m) { return m.pausePrompter(); };
    const auto stop = [](PrompterCommands& m) { return m.stopPrompter(); };
    const auto playing = [](const char* name) {
        return [name](ModuleFixture& f) { f.module.commands().startPrompter(QString::fromUtf8(name)); };
    };
    const auto none = [](ModuleFixture&) {};
    const std::vector<Row> rows{
        {"start the selected",
         none,
         start(std::nullopt),
         {"Scrolling “Demo” under the camera. Click the island to pause.", "Demo", "Scrolling"},
         false,
         Phase::cued},
        {"spaces count as no name",
         none,
         start("   "),
         {"Scrolling “Demo” under the camera. Click the island to pause.", "Demo", "Scrolling"},
         false,
         Phase::cued},
        {"start by folded name",
         none,
         start(" café  "),
         {"Scrolling “Café notes” under the camera. Click the island to pause.", "Café notes", "Scrolling"},
         false,
         Phase::cued},
        {"already scrolling",
         playing("Demo"),
         start("demo"),
         {"“Demo” is already scrolling.", "Demo", "Already scrolling"},
         false,
         Phase::cued},
        {"resume a paused one",
         [](ModuleFixture& f) {
             // A paused script goes on as running, unlike a fresh start, which is cued first.
             f.module.commands().startPrompter("Demo");
             f.module.commands().pausePrompter();
         },
         start("Demo"),
         {"Resumed “Demo”.", "Demo", "Resumed"},
         false,
         Phase::running},
        {"not found while stopped",
         none,
         start(" Nothing "),
         {"There is no script named “Nothing”.", "Prompter", "Not found", HubStatus::warning},
         true,
         Phase::stopped},
        {"not found while playing",
         playing("Demo"),
         start("Nothing"),
         {"There is no script named “Nothing”.", "Prompter", "Not found", HubStatus::warning},
         false,
         Phase::cued},
        {"an empty script",
         none,
         start("Blank"),
         {"“Blank” is empty. Write something in Brimvale settings first.", "Blank", "Empty", HubStatus::warning},
         true,
         Phase::stopped},
        {"no scripts",
         [](ModuleFixture& f) { f.store.setScripts({}); },
         start(std::nullopt),
         {"You have no scripts yet. Add one in Brimvale settings.", "Prompter", "No scripts", HubStatus::warning},
         true,
         Phase::stopped},
        {"pause while cued",
         playing("Demo"),
         pause,
         {"Paused “Demo”. Click the island to carry on.", "Demo", "Paused"},
         false,
         Phase::paused},
        {"pause twice",
         [](ModuleFixture& f) {
             f.module.commands().startPrompter("Demo");
             f.module.commands().pausePrompter();
         },
         pause,
         {"“Demo” is already paused.", "Demo", "Already paused"},
         false,
         Phase::paused},
        {"pause with nothing",
         none,
         pause,
         {"The prompter is not running.", "Prompter", "Not running"},
         true,
         Phase::stopped},
        {"stop while paused",
         [](ModuleFixture& f) {
             // Stopping leaves nothing playing, so this answer is posted although a script was
             // loaded when the command came.
             f.module.commands().startPrompter("Demo");
             f.module.commands().pausePrompter();
         },
         stop,
         {"Stopped “Demo”.", "Demo", "Stopped"},
         true,
         Phase::stopped},
        {"stop with nothing",
         none,
         stop,
         {"The prompter is not running.", "Prompter", "Not running"},
         true,
         Phase::stopped},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture per row keeps state from leaking between them. Demo is selected as the
        // first, Café notes tests matching by folded name, and Blank has only spaces and line
        // breaks, which count as empty.
        ModuleFixture f{{"Demo", "One\nTwo"}, {"Café notes", "Text"}, {"Blank", " \n\n "}};
        row.arrange(f);
        f.settle();
        // Counting begins after the arranged state has settled, so posts made by arrange are left
        // out.
        f.countReplies();
        EXPECT_EQ(row.command(f.module.commands()), row.answer);
        // Lets the center's queued signals arrive before the count is read.
        f.settle();
        EXPECT_EQ(f.replies(), row.posts ? 1 : 0);
        EXPECT_EQ(f.player.phase(), row.phaseAfter);
    }
}

// Starting another script moves the store's selection and the player together, and the new script
// gets an activity of its own.
TEST(PrompterModule, startingSelectsAndSwitchesScripts)
{
    ModuleFixture f{{"Demo", "One"}, {"Other", "Two"}, {"Blank", "  "}};
    f.module.commands().startPrompter("Demo");
    f.settle();
    // Copied before the second start, which replaces the id.
    const QUuid first = *f.player.activityID();
    f.module.commands().startPrompter("other");
    f.settle();
    EXPECT_EQ(f.player.script()->name, "Other");
    EXPECT_EQ(f.store.selected()->name, "Other");
    EXPECT_NE(*f.player.activityID(), first);
    // One activity after two starts: the first script's is not left beside the second's.
    EXPECT_EQ(f.center.pendingCount(), 1u);
    // A refused empty script is neither selected nor played.
    f.module.commands().startPrompter("Blank");
    // Both sides are checked, since a refusal must leave the selection as well as the playing
    // script where they were.
    EXPECT_EQ(f.store.selected()->name, "Other");
    EXPECT_EQ(f.player.script()->name, "Other");
}

// Uses the bare services, so the store starts from empty defaults and holds just the sample. The
// module is also built here without a sleep source.
TEST(PrompterModule, theSampleAloneStartsWithNoName)
{
    PrompterServices p;
    PrompterModule module(p.environment(nullptr));
    EXPECT_EQ(module.commands().startPrompter(std::nullopt).sentence,
              "Scrolling “How to Use the Prompter” under the camera. Click the island to pause.");
    EXPECT_EQ(module.commands().scriptNames(), QStringList{"How to Use the Prompter"});
}

TEST(PrompterModule, listsTitlesAsShown)
{
    ModuleFixture f{{"Demo", ""}, {" Demo ", ""}, {"", ""}};
    EXPECT_EQ(f.module.commands().scriptNames(), (QStringList{"Demo", "Demo", "Untitled Script"}));
    // The listed title also works as a name to start by. The answer Empty proves the script was
    // found, as an unknown name would give Not found.
    EXPECT_EQ(f.module.commands().startPrompter("untitled script").detail, "Empty");
}

// Follows the module through start, sleep, wake and stop, and checks that starting or stopping
// twice does no harm.
TEST(PrompterModule, pausesBeforeSleepOnlyWhileStarted)
{
    ModuleFixture f{{"Demo", "One\nTwo"}};
    int done = 0;
    // The second start must still call its completion, but may not add a second sleep observer.
    f.module.start([&] { ++done; });
    f.module.start([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(f.sleepWake.sleepObservers(), 1);

    f.module.commands().startPrompter("Demo");
    // Reports a scroll distance, as the showcase view does after a layout.
    f.player.layoutChanged(90);
    f.sleepWake.sleep();
    EXPECT_EQ(f.player.phase(), Phase::paused);
    f.sleepWake.wake();
    // Resuming and pausing again gives a pause made by hand. A sleep during it must leave the
    // timeline as it was, not pause a second time.
    f.player.resume();
    f.player.pause();
    const auto pausedAt = f.player.timeline();
    f.sleepWake.sleep();
    EXPECT_EQ(f.player.timeline(), pausedAt);

    // Stopping the module ends playback and gives up the sleep observer.
    f.module.stop([&] { ++done; });
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    EXPECT_EQ(f.sleepWake.sleepObservers(), 0);
    f.module.stop([&] { ++done; });
    // Two starts and two stops, each answered once.
    EXPECT_EQ(done, 4);
    // Stopped, a sleep changes nothing.
    f.module.commands().startPrompter("Demo");
    // Commands still work on a stopped module, but the sleep no longer reaches the player, so the
    // script stays cued.
    f.sleepWake.sleep();
    EXPECT_EQ(f.player.phase(), Phase::cued);
}

// The indicator follows whether a script is loaded, not whether it moves, so a pause keeps it.
TEST(PrompterModule, offersTheIndicatorWhileAScriptIsLoaded)
{
    ModuleFixture f{{"Demo", "One\nTwo"}};
    QSignalSpy changes(&f.module, &HubCore::HubModule::compactIndicatorChanged);
    EXPECT_FALSE(f.module.showsCompactIndicator());
    EXPECT_EQ(f.module.compactView(nullptr), nullptr);
    f.module.commands().startPrompter("Demo");
    ASSERT_TRUE(f.module.showsCompactIndicator());
    // Created without a parent, so the test owns the view and must delete it.
    std::unique_ptr<QWidget> view(f.module.compactView(nullptr));
    EXPECT_TRUE(dynamic_cast<PrompterCompactView*>(view.get()));
    f.module.commands().pausePrompter();
    EXPECT_TRUE(f.module.showsCompactIndicator());
    f.module.commands().stopPrompter();
    EXPECT_FALSE(f.module.showsCompactIndicator());
    // One change for the start and one for the stop; the pause between them adds none.
    EXPECT_EQ(changes.size(), 2);
    // The expanded and settings views are available with nothing playing, unlike the compact one.
    std::unique_ptr<QWidget> page(f.module.expandedView(nullptr));
    std::unique_ptr<QWidget> settings(f.module.settingsView(nullptr));
    EXPECT_TRUE(page && settings);
}

using TestSupport::KeptCatalogue;

// Actions that outlive the module answer without reaching it: "not available", and no titles.
TEST(PrompterActions, answerWithoutTheModuleOnceItIsGone)
{
    // Held on the heap so that the module can be destroyed in the middle of the test. The list
    // type is spelled out because make_unique cannot deduce it from braces.
    auto f = std::make_unique<ModuleFixture>(
        std::initializer_list<std::pair<const char*, const char*>>{{"Demo", "One"}});
    HubCore::ModuleRegistry registry({}, f->defaults);
    const NotchKit::CommandRunner runner(registry, nullptr);
    // Keeps the actions beyond the module's life, which is the case under test.
    KeptCatalogue catalogue;
    f->module.addAutomation(catalogue, runner);
    ASSERT_EQ(catalogue.actions.size(), 3u);
    const auto& offered = catalogue.actions.front().parameters.front().options;
    // Asked once while the module lives, so the empty list after the reset is known to come from
    // its absence.
    EXPECT_EQ(offered(), QStringList{"Demo"});
    f.reset();

    EXPECT_TRUE(offered().isEmpty());
    for (const NotchKit::AutomationAction& action : catalogue.actions) {
        SCOPED_TRACE(action.id.toStdString());
        // Starts empty, so an action that never replies fails the comparison. The reply is
        // expected before perform returns.
        std::optional<QString> dialog;
        action.perform(
            {{QStringLiteral("script"), QStringLiteral("Demo")}},
            NotchKit::AutomationReply([&dialog](const NotchKit::AutomationResult& result) { dialog = result.dialog; }));
        EXPECT_EQ(dialog, NotchKit::CommandRunner::notAvailable().sentence);
    }
}
