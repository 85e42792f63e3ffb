/*
 * Supplies the fakes that layout tests run on, and a manager wired to them. LayoutFakes holds the
 * state a test steers, and environment() turns it into functions and pointers that lead back to
 * the same members, so changing current or trusted affects what the manager is told next.
 * LayoutManagerFixture adds a store and a manager on top. The environment captures this and plain
 * pointers, so the fakes must neither move nor be destroyed while a manager made from them is
 * alive.
 */
#pragma once

#include "LayoutFixtures.h"

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeWindowAccess.h>
#include <TestSupport/ManualScheduler.h>

#include <memory>

// In-memory windows, a fake trust flag, a recording poster and virtual time.
struct LayoutFakes {
    HubCore::InMemoryDefaults defaults;
    std::shared_ptr<TestSupport::FakeWindowAccess> windows = std::make_shared<TestSupport::FakeWindowAccess>();
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualScheduler scheduler;
    // A new value goes unnoticed until the manager reads the setup again, which displaysChanged()
    // brings about after the debounce.
    ModuleWindowLayouts::DisplaySetup current = LayoutFixtures::deskSetup();
    bool trusted = true;
    int trustChecks = 0;
    int setupReads = 0;

    ModuleWindowLayouts::LayoutManager::Environment environment()
    {
        ModuleWindowLayouts::LayoutManager::Environment environment;
        environment.windows = windows;
        environment.activityCenter = &poster;
        environment.currentSetup = [this] {
            ++setupReads;
            return current;
        };
        // Seconds on the scheduler's virtual clock, so tests pass them with advance() instead of
        // waiting.
        environment.debounce = 1.5;
        environment.now = [this] { return scheduler.clock().wallNow().toUTC(); };
        environment.isTrusted = [this](QObject*, ModuleWindowLayouts::LayoutManager::TrustAnswer answer) {
            ++trustChecks;
            // Answers before the call returns, so a trust check adds no step that a test would
            // have to wait for.
            answer(trusted);
        };
        environment.scheduler = &scheduler;
        return environment;
    }

    static ModuleWindowLayouts::WindowRecord window(const QString& app, const QString& title, double x, double y,
                                                    double width = 800, double height = 600)
    {
        // The app string stands for both the bundle id and the app name.
        return {app, app, title, x, y, width, height};
    }

    // Two windows of two applications, as they stand at the start of most tests.
    void openTwoWindows()
    {
        windows->windows = {window("org.gnome.TextEditor", "notes.txt", 10, 20),
                            window("org.gnome.Terminal", "shell", 900, 40, 700, 500)};
    }

    // Saves what is open now under `name` through `manager` and answers the stored layout.
    ModuleWindowLayouts::SavedLayout saveThrough(ModuleWindowLayouts::LayoutManager& manager, const QString& name)
    {
        std::optional<ModuleWindowLayouts::SavedLayout> saved;
        manager.saveCurrent(name, [&](auto result) {
            // The result has two layers: the outer one fails on a refusal, and the inner one is
            // empty when there was no window to save. Both leave saved empty, and value() then
            // throws.
            if (result && *result)
                saved = **result;
        });
        windows->releaseAll();
        return saved.value();
    }

    void moveEverythingAway()
    {
        // The shift adds up: a second call leaves the windows 600 and 400 away from where they
        // began.
        for (auto& w : windows->windows) {
            w.x += 300;
            w.y += 200;
        }
    }
};

// A manager over the fakes.
struct LayoutManagerFixture : LayoutFakes {
    // Declared before the manager and therefore destroyed after it, since the manager keeps its
    // layouts in this store.
    ModuleWindowLayouts::LayoutStore store{defaults};
    std::unique_ptr<ModuleWindowLayouts::LayoutManager> manager;

    LayoutManagerFixture() { manager = makeManager(); }

    std::unique_ptr<ModuleWindowLayouts::LayoutManager> makeManager()
    {
        return std::make_unique<ModuleWindowLayouts::LayoutManager>(store, QStringLiteral("windowLayouts"),
                                                                    environment());
    }

    ModuleWindowLayouts::SavedLayout save(const QString& name) { return saveThrough(*manager, name); }
};
