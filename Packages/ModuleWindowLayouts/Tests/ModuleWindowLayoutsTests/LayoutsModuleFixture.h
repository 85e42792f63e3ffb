#pragma once

#include "LayoutManagerFixture.h"

#include <ModuleWindowLayouts/WindowLayoutsModule.h>

// The module over the fakes; `manager` and `store` are the module's own.
struct LayoutsModuleFixture : LayoutFakes {
    TestSupport::FakeActivityPoster replies;
    ModuleWindowLayouts::WindowLayoutsModule module;
    ModuleWindowLayouts::LayoutManager* manager = &module.manager();
    ModuleWindowLayouts::LayoutStore& store = manager->store();

    // Replies go to `replies`, or with `repliesOnTheCenter` to the manager's center, as in the
    // application.
    explicit LayoutsModuleFixture(bool repliesOnTheCenter = false)
        : module(moduleEnvironment(repliesOnTheCenter ? poster : replies))
    {
    }

    ModuleWindowLayouts::WindowLayoutsModule::Environment moduleEnvironment(NotchKit::ActivityPosting& replyPoster)
    {
        return {
            .defaults = &defaults,
            .manager = environment(),
            .replies = &replyPoster,
            .requestAccess = {},
        };
    }

    ModuleWindowLayouts::SavedLayout save(const QString& name) { return saveThrough(*manager, name); }
};
