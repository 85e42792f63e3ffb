#pragma once

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/PrompterModule.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>

// A real activity center and defaults in memory, all on virtual time.
struct PrompterServices {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    NotchKit::ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};

    // The module over these, its player watching the center.
    ModulePrompter::PrompterModule::Environment environment(HubCore::SleepWakeSource* sleepWake)
    {
        return {
            .defaults = &defaults,
            .activities = &center,
            .scheduler = &scheduler,
            .watcher = ModulePrompter::PrompterPlayer::watching(center),
            .sleepWake = sleepWake,
        };
    }

    // Runs what is due now and the queued watch handlers.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            scheduler.runDue();
            QCoreApplication::sendPostedEvents();
        }
    }
    void advance(double seconds)
    {
        scheduler.advance(seconds);
        settle();
    }
    double now() const { return scheduler.now(); }
};

// A player over the services and a store of its own.
struct PlayerFixture : PrompterServices {
    ModulePrompter::PrompterScriptStore store{defaults};
    ModulePrompter::PrompterPlayer player{store, center, scheduler, ModulePrompter::PrompterPlayer::watching(center)};

    bool showsPlayer() const
    {
        return center.current() && player.activityID() && center.current()->id() == *player.activityID();
    }
};

inline ModulePrompter::PrompterScript script(const QString& text, const QString& name = QStringLiteral("Talk"))
{
    return {QUuid::createUuid(), name, text};
}
