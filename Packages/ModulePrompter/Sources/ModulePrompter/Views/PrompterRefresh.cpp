/*
 * Repeats a view's refresh through a one-shot delay that arms itself again after each run, until
 * the view is hidden or the player leaves its running phase.
 */
#include <ModulePrompter/Views/PrompterRefresh.h>

#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QPointer>
#include <QWidget>

namespace ModulePrompter {

void scheduleProgressRefresh(HubCore::ScheduledTask& task, const QWidget& view, PrompterPlayer* player,
                             std::function<void()> refresh)
{
    const bool wanted = view.isVisible() && player && player->phase() == PrompterPlayer::Phase::running;
    if (!wanted) {
        task.reset();
        return;
    }
    // A delay already under way is kept, so frequent change signals cannot keep pushing the next
    // refresh back.
    if (task.isPending())
        return;
    task = player->scheduler().after(HubDesign::HubTiming::prompterProgressRefresh,
                                     [&task, &view, guard = QPointer<PrompterPlayer>(player), refresh] {
                                         refresh();
                                         scheduleProgressRefresh(task, view, guard, refresh);
                                     });
}

} // namespace ModulePrompter
