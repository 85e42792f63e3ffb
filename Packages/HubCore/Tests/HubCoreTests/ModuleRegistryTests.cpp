/*
 * Checks how ModuleRegistry switches modules on and off, in which order it runs their starts and
 * stops, and what it reads from and writes to the settings. The fakes write entries such as
 * "a:start" and "a:finished" into one shared journal, so the order of work can be compared as a
 * list. A start or stop stays open until the test calls finishPending() on the fake, unless
 * finishesImmediately is set. Tests that begin with a module switched on store its switch before
 * they make the registry.
 */
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeModule.h>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using HubCore::InMemoryDefaults;
using HubCore::ModuleRegistry;
using HubCore::OperatingSystemVersion;
using TestSupport::FakeModule;

namespace {

// A registry made by make() is local to its test and so goes before defaults and journal, which it
// and its fakes were handed.
struct RegistryFixture : ::testing::Test {
    InMemoryDefaults defaults;
    QStringList journal;
    // Pointers to modules that a registry owns: they dangle once it is gone. Another make()
    // appends here instead of replacing, so a test that starts over has to clear the list.
    std::vector<FakeModule*> fakes;

    std::unique_ptr<ModuleRegistry> make(const QStringList& ids)
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (const QString& id : ids) {
            auto module = std::make_unique<FakeModule>(id, &journal);
            // Taken before the move below, which leaves module empty.
            fakes.push_back(module.get());
            modules.push_back(std::move(module));
        }
        return std::make_unique<ModuleRegistry>(std::move(modules), defaults);
    }
};

QStringList ids(const std::vector<HubCore::HubModule*>& modules)
{
    QStringList result;
    for (auto* m : modules)
        result << m->id();
    return result;
}

} // namespace

TEST_F(RegistryFixture, readsStoredSwitchesWithoutWriting)
{
    defaults.setBool(QStringLiteral("module.b.enabled"), true);
    defaults.setString(QStringLiteral("module.c.enabled"), QStringLiteral("yes")); // wrong type reads as off
    // Taken after the switches are stored, so that only a write by the registry could change the
    // count.
    const int writesBefore = defaults.writeCount();
    auto registry = make({"a", "b", "c"});
    EXPECT_EQ(defaults.writeCount(), writesBefore);
    EXPECT_EQ(ids(registry->enabledModules()), QStringList{"b"});
    EXPECT_FALSE(fakes[0]->isEnabled());
    EXPECT_TRUE(fakes[1]->isEnabled());
    EXPECT_FALSE(fakes[2]->isEnabled());
    // Module b is on but has not been started: making a registry runs nothing.
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(RegistryFixture, unsupportedModuleStaysOffAndKeepsItsStoredSwitch)
{
    defaults.setBool(QStringLiteral("module.new.enabled"), true);
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    auto module = std::make_unique<FakeModule>(QStringLiteral("new"), &journal);
    module->m_minimumOS = {15, 0, 0};
    FakeModule* fake = module.get();
    modules.push_back(std::move(module));
    // The running version is passed in, so the outcome does not depend on the machine: 14.2.0 is
    // below the 15.0.0 the module needs.
    ModuleRegistry registry(std::move(modules), defaults, OperatingSystemVersion{14, 2, 0});

    EXPECT_FALSE(registry.isSupported(*fake));
    EXPECT_FALSE(registry.isEnabled(QStringLiteral("new")));
    EXPECT_FALSE(fake->isEnabled());
    EXPECT_EQ(registry.setEnabled(true, QStringLiteral("new")), nullptr);
    EXPECT_FALSE(fake->isEnabled());
    // The stored true survives both the making of the registry and the refused setEnabled(), so
    // the user's choice is not lost.
    EXPECT_EQ(defaults.boolValue(QStringLiteral("module.new.enabled")), true);
    EXPECT_TRUE(journal.isEmpty());
}

// A null answer means that no work was queued. Three cases give it: an unknown id, a module that
// is already off and one that is already on.
TEST_F(RegistryFixture, setEnabledAnswersNoneWhenNothingChanges)
{
    auto registry = make({"a"});
    EXPECT_EQ(registry->setEnabled(true, QStringLiteral("missing")), nullptr);
    EXPECT_EQ(registry->setEnabled(false, QStringLiteral("a")), nullptr);
    ASSERT_NE(registry->setEnabled(true, QStringLiteral("a")), nullptr);
    // Counted after the one real change, so the repeated call may neither write nor add a second
    // start.
    const int writes = defaults.writeCount();
    EXPECT_EQ(registry->setEnabled(true, QStringLiteral("a")), nullptr);
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(journal, QStringList{"a:start"});
}

TEST_F(RegistryFixture, quickOnOffOnRunsStartStopStartStrictlyInOrder)
{
    auto registry = make({"a"});
    int changes = 0;
    QObject::connect(registry.get(), &ModuleRegistry::enabledModuleIDsChanged, registry.get(), [&] { ++changes; });
    auto first = registry->setEnabled(true, QStringLiteral("a"));
    auto second = registry->setEnabled(false, QStringLiteral("a"));
    auto third = registry->setEnabled(true, QStringLiteral("a"));
    // The switch changes with each call and signals at once, three times, although only the first
    // start has begun. The work itself lines up behind that start.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(journal, QStringList{"a:start"}) << "the stop must wait for the running start";
    EXPECT_FALSE(first->isFinished());

    // Each finish lets the next queued step begin: this one ends the start and sets off the stop,
    // and the two below end the stop and the second start.
    fakes[0]->finishPending();
    EXPECT_EQ(journal, (QStringList{"a:start", "a:finished", "a:stop"}));
    fakes[0]->finishPending();
    fakes[0]->finishPending();
    EXPECT_EQ(journal, (QStringList{"a:start", "a:finished", "a:stop", "a:finished", "a:start", "a:finished"}));
    EXPECT_TRUE(second->isFinished());
    EXPECT_TRUE(third->isFinished());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("module.a.enabled")), true);
    EXPECT_TRUE(fakes[0]->isEnabled());
}

TEST_F(RegistryFixture, startEnabledModulesInterleavesButWaitsInRegistrationOrder)
{
    defaults.setBool(QStringLiteral("module.a.enabled"), true);
    defaults.setBool(QStringLiteral("module.c.enabled"), true);
    auto registry = make({"a", "b", "c"});
    bool done = false;
    registry->startEnabledModules([&] { done = true; });
    EXPECT_EQ(journal, (QStringList{"a:start", "c:start"})) << "every start is queued at once";
    // Finishes c before a: the callback needs both, so c alone must not trigger it.
    fakes[2]->finishPending();
    EXPECT_FALSE(done);
    fakes[0]->finishPending();
    EXPECT_TRUE(done);
}

TEST_F(RegistryFixture, stopAllModulesStopsOnlyEnabledAndChangesNoSwitch)
{
    defaults.setBool(QStringLiteral("module.b.enabled"), true);
    auto registry = make({"a", "b"});
    for (auto* f : fakes)
        f->finishesImmediately = true;
    bool done = false;
    registry->stopAllModules([&] { done = true; });
    // The fake finishes at once, so the callback has already run when the call returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(journal, QStringList{"b:stop"});
    // Stopping is not switching off: b stays on in the registry and in the settings.
    EXPECT_TRUE(registry->isEnabled(QStringLiteral("b")));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("module.b.enabled")), true);

    // The only module here is off, so there is nothing to stop, and the callback still has to
    // come.
    auto empty = make({"x"});
    bool emptyDone = false;
    empty->stopAllModules([&] { emptyDone = true; });
    EXPECT_TRUE(emptyDone);
}

TEST_F(RegistryFixture, waitUntilReady)
{
    defaults.setBool(QStringLiteral("module.on.enabled"), true);
    auto registry = make({"on", "off"});

    bool unknownReady = false;
    registry->waitUntilReady(QStringLiteral("nobody"), [&] { unknownReady = true; });
    EXPECT_TRUE(unknownReady);

    bool offReady = false;
    registry->waitUntilReady(QStringLiteral("off"), [&] { offReady = true; });
    EXPECT_TRUE(offReady);
    EXPECT_TRUE(journal.isEmpty()) << "an off module is not started";

    // Before startEnabledModules: queues a start and waits for it; the later launch queues another.
    bool onReady = false;
    registry->waitUntilReady(QStringLiteral("on"), [&] { onReady = true; });
    EXPECT_EQ(journal, QStringList{"on:start"});
    EXPECT_FALSE(onReady);
    // The second start queues behind the first, so the journal does not change yet. The next
    // finishPending() ends the first start, releases the waiter and begins the second.
    registry->startEnabledModules();
    EXPECT_EQ(journal, QStringList{"on:start"});
    fakes[0]->finishPending();
    EXPECT_TRUE(onReady);
    EXPECT_EQ(journal, (QStringList{"on:start", "on:finished", "on:start"}));
    // Ends the second start, so that the stop below can begin without waiting.
    fakes[0]->finishPending();

    // Just turned off: waits for the stop, starts nothing.
    registry->setEnabled(false, QStringLiteral("on"));
    bool stopped = false;
    registry->waitUntilReady(QStringLiteral("on"), [&] { stopped = true; });
    EXPECT_FALSE(stopped);
    fakes[0]->finishPending();
    EXPECT_TRUE(stopped);
    // Had waiting queued a start, "on:start" would be the last entry here.
    EXPECT_EQ(journal.last(), QStringLiteral("on:finished"));
    EXPECT_EQ(journal.count(QStringLiteral("on:stop")), 1);
}

TEST_F(RegistryFixture, enabledModulesFollowRegistrationOrder)
{
    auto registry = make({"a", "b", "c", "d"});
    for (auto* f : fakes)
        f->finishesImmediately = true;
    registry->setEnabled(true, QStringLiteral("d"));
    registry->setEnabled(true, QStringLiteral("a"));
    registry->setEnabled(true, QStringLiteral("c"));
    // Switched on as d, a, c but listed as a, c, d.
    EXPECT_EQ(ids(registry->enabledModules()), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(registry->module(QStringLiteral("c")), fakes[2]);
    // Ids are matched with their case.
    EXPECT_EQ(registry->module(QStringLiteral("C")), nullptr);
    EXPECT_EQ(ModuleRegistry::defaultsKey(QStringLiteral("serverMonitor")),
              QStringLiteral("module.serverMonitor.enabled"));
}

// The listener switches the module back from inside the signal, which nests one change in another.
// Both directions are run, and the journal has to show the outer step before the nested one.
TEST_F(RegistryFixture, aListenerReversingTheSwitchInsideTheSignalIsHeardInOrder)
{
    struct Row {
        const char* name;
        bool startsOn;
        QStringList steps;
    };
    const Row rows[] = {
        {"turned on, then off by the listener", false, {"a:start", "a:stop"}},
        {"turned off, then on by the listener", true, {"a:stop", "a:start"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        journal.clear();
        fakes.clear();
        // defaults is shared by the rows, so the starting value is written for each, just as the
        // journal and the fakes are cleared.
        defaults.setBool(QStringLiteral("module.a.enabled"), row.startsOn);
        auto registry = make({"a"});
        fakes[0]->finishesImmediately = true;
        const QString a = QStringLiteral("a");
        // What the listener sees each time it is told: set, flag and stored switch.
        QList<std::tuple<bool, bool, bool>> seen;
        bool reversed = false;
        QObject::connect(registry.get(), &ModuleRegistry::enabledModuleIDsChanged, registry.get(), [&] {
            seen.append({registry->isEnabled(a), fakes[0]->isEnabled(),
                         defaults.boolValue(ModuleRegistry::defaultsKey(a)).value_or(false)});
            // Only the first signal is reversed. The reversal signals as well, so without the flag
            // the listener would be entered again by its own change.
            if (!std::exchange(reversed, true))
                registry->setEnabled(row.startsOn, a);
        });

        ASSERT_NE(registry->setEnabled(!row.startsOn, a), nullptr);

        EXPECT_EQ(registry->isEnabled(a), row.startsOn);
        EXPECT_EQ(fakes[0]->isEnabled(), row.startsOn);
        EXPECT_EQ(defaults.boolValue(ModuleRegistry::defaultsKey(a)), row.startsOn);
        EXPECT_EQ(journal, row.steps);
        ASSERT_EQ(seen.size(), 2);
        // Whenever the listener is told, the set, the module's flag and the stored switch must
        // already agree, even in the nested call.
        for (const auto& [inSet, flag, stored] : seen) {
            EXPECT_EQ(flag, inSet);
            EXPECT_EQ(stored, inSet);
        }
    }
}
