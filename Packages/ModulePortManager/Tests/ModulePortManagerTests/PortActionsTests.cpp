/*
 * Checks that callbacks kept from a destroyed module still answer. The module registers its
 * actions and its port type in a catalogue and is then destroyed. Each action must reply with the
 * not-available sentence, and the type must load an empty list, without a scan being started.
 */
#include "PortFakes.h"

#include <ModulePortManager/PortManagerModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/KeptCatalogue.h>

#include <gtest/gtest.h>

using namespace PortTests;

using TestSupport::KeptCatalogue;

// Actions that outlive their module answer without reaching it: "not available", and no ports.
TEST(PortManagerActions, answerWithoutTheModuleOnceItIsGone)
{
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster replies;
    PortWorld world;
    HubCore::ModuleRegistry registry({}, defaults);
    const NotchKit::CommandRunner runner(registry, nullptr);
    KeptCatalogue catalogue;
    auto module = std::make_unique<PortManagerModule>(world.moduleEnvironment(defaults, replies));
    module->addAutomation(catalogue, runner);
    module.reset();

    ASSERT_EQ(catalogue.actions.size(), 2u);
    for (const NotchKit::AutomationAction& action : catalogue.actions) {
        SCOPED_TRACE(action.id.toStdString());
        // Starts without a value, so an action that never replies fails the comparison as well.
        std::optional<QString> dialog;
        action.perform(
            {{QStringLiteral("port"), QStringLiteral("8080")}},
            NotchKit::AutomationReply([&dialog](const NotchKit::AutomationResult& result) { dialog = result.dialog; }));
        EXPECT_EQ(dialog, NotchKit::CommandRunner::notAvailable().sentence);
    }
    ASSERT_EQ(catalogue.types.size(), 1u);
    // The optional tells an empty list from no answer: the loader has to call back even when it
    // has nothing to list.
    std::optional<NotchKit::AutomationEntities> listed;
    catalogue.types.front().load([&listed](NotchKit::AutomationEntities entities) { listed = std::move(entities); });
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    EXPECT_EQ(world.scanner->calls, 0);
}
