#pragma once

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>

// A player over a real activity center and a store in memory, all on virtual time.
struct PlayerFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    ModulePrompter::PrompterScriptStore store{defaults};
    NotchKit::ActivityCenter center{scheduler, HubDesign::HubTiming::peekMergeWindow};
    ModulePrompter::PrompterPlayer player{store, center, scheduler, ModulePrompter::PrompterPlayer::watching(center)};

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
    bool showsPlayer() const
    {
        return center.current() && player.activityID() && center.current()->id() == *player.activityID();
    }
};

inline ModulePrompter::PrompterScript script(const QString& text, const QString& name = QStringLiteral("Talk"))
{
    return {QUuid::createUuid(), name, text};
}
