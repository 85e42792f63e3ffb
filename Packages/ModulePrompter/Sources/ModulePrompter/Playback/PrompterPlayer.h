#pragma once

#include <ModulePrompter/Models/PrompterScript.h>
#include <ModulePrompter/Playback/PrompterTimeline.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace NotchKit {
class ActivityCenter;
class ActivityPosting;
} // namespace NotchKit

namespace ModulePrompter {

class PrompterScriptStore;

// Plays one script at a time as a showcase activity that stays until dismissed: a click on the
// island pauses and resumes it, the end comes a hold after the text has stopped, and the player
// stops by itself once the island no longer holds its activity. Time is the scheduler's
// continuous clock, so a suspend neither stretches nor skips anything. Main thread only.
class PrompterPlayer final : public QObject {
    Q_OBJECT
public:
    enum class Phase { stopped, cued, running, paused };

    // One linear motion: stand at `from`, wait `delay`, then reach `to` in `duration` seconds;
    // a duration of 0 stands still.
    struct Scroll {
        double from = 0;
        double to = 0;
        double duration = 0;
        double delay = 0;
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };

    // Arms one watch of the island's current activity: `handler` runs once, on a later turn
    // after the next change, and never once `context` is gone.
    using Watcher = std::function<void(QObject* context, std::function<void()> handler)>;
    static Watcher watching(NotchKit::ActivityCenter& center);

    // All must outlive the player; without a watcher the island is never watched.
    PrompterPlayer(PrompterScriptStore& store, NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
                   Watcher watcher = {}, QObject* parent = nullptr);
    ~PrompterPlayer() override;

    void play(const PrompterScript& script);
    void pause();
    void resume();
    void togglePause();
    void stop();
    // Limited to the speed range (a value that is not a number gives the default) and stored.
    void setSpeed(double speed);
    void layoutChanged(double distance);
    void islandClicked();
    void activityMayHaveChanged();
    Scroll scroll() const;

    Phase phase() const;
    const std::optional<PrompterScript>& script() const { return m_script; }
    const QStringList& paragraphs() const { return m_paragraphs; }
    const std::optional<PrompterTimeline>& timeline() const { return m_timeline; }
    int revision() const { return m_revision; }
    const std::optional<QUuid>& activityID() const { return m_activityID; }
    double now() const;
    PrompterScriptStore& store() const { return m_store; }
    HubCore::Scheduler& scheduler() const { return m_scheduler; }
    NotchKit::ActivityPosting& poster() const { return m_poster; }
    bool isWatching() const { return m_isWatching; }

Q_SIGNALS:
    // The script, paragraphs, timeline or revision changed.
    void changed();

private:
    void apply(const PrompterTimeline& timeline);
    void reset();
    void post();
    void watchActivity();
    void scheduleEnd();
    void finishIfDone();

    PrompterScriptStore& m_store;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    Watcher m_watcher;

    std::optional<PrompterScript> m_script;
    QStringList m_paragraphs;
    std::optional<PrompterTimeline> m_timeline;
    int m_revision = 0;
    std::optional<QUuid> m_activityID;
    HubCore::ScheduledTask m_endTask;
    bool m_isWatching = false;
};

} // namespace ModulePrompter
