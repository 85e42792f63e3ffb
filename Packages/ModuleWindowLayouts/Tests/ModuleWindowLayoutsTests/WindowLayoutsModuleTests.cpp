/*
 * Walks one WindowLayoutsModule through its whole life over the fakes: its fixed facts and its
 * pages first, then two starts and a stop, which must carry through to the manager it owns.
 */
#include "LayoutsModuleFixture.h"

#include <ModuleWindowLayouts/Views/LayoutExpandedView.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsView.h>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

using namespace ModuleWindowLayouts;

TEST(WindowLayoutsModule, drivesItsManagerAndMakesItsPages)
{
    LayoutsModuleFixture f;
    WindowLayoutsModule& module = f.module;
    EXPECT_EQ(module.id(), "windowLayouts");
    EXPECT_EQ(module.displayName(), "Window Layouts");
    EXPECT_EQ(module.requiredPermissions(), QList<HubCore::HubPermission>{HubCore::HubPermission::accessibility});
    EXPECT_EQ(module.tint(), QColor(94, 92, 230));
    EXPECT_FALSE(module.hasCompactIndicator());
    QWidget parent;
    EXPECT_EQ(module.compactView(&parent), nullptr);
    EXPECT_TRUE(qobject_cast<LayoutExpandedView*>(module.expandedView(&parent)));
    EXPECT_TRUE(qobject_cast<LayoutSettingsView*>(module.settingsView(&parent)));

    int done = 0;
    module.start([&] { ++done; });
    // A start while already running still calls its completion, so two starts and one stop bring
    // the count to 3.
    module.start([&] { ++done; });
    EXPECT_TRUE(f.manager->isRunning());
    module.stop([&] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(f.manager->isRunning());
    EXPECT_EQ(f.poster.dismissedModules, std::vector<QString>{"windowLayouts"});
    // The signal is sent by hand after the stop. An observer still connected would queue work on
    // the scheduler, and the pending count would not be 0.
    Q_EMIT qGuiApp->primaryScreenChanged(qGuiApp->primaryScreen());
    EXPECT_EQ(f.scheduler.pendingCount(), 0u) << "no screen observer is left";
}
