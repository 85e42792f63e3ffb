/*
 * Turns a list of audio processes into the mixer's rows in three passes: merge by owner id, drop
 * the rows with nothing to show, then sort. Ownership and adjustment come from the caller's
 * functions; without an owner function no process gets a row.
 */
#include <ModuleAudioMixer/Models/AudioApp.h>

#include <QCollator>

#include <algorithm>

namespace ModuleAudioMixer::AudioAppGrouper {

std::vector<AudioApp> apps(const std::vector<AudioProcess>& processes, std::int32_t ownPID, const OwnerFunction& owner,
                           const AdjustedPredicate& isAdjusted)
{
    std::vector<AudioApp> groups;
    for (const AudioProcess& process : processes) {
        if (process.pid == ownPID)
            continue;
        const std::optional<ProcessOwner> found = owner ? owner(process) : std::nullopt;
        // The second pid check catches a process with another pid whose owner is this application.
        if (!found || found->pid == ownPID)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const AudioApp& app) { return app.id == found->id; });
        if (group == groups.end()) {
            groups.push_back(AudioApp{
                found->id, found->name, found->pid, {process.objectID}, process.isRunningOutput, found->desktopID});
        } else {
            // Name, pid and desktop id stay those of the first process seen; later ones add their
            // object id and can only turn playing on.
            group->processObjectIDs.push_back(process.objectID);
            group->isPlaying = group->isPlaying || process.isRunningOutput;
        }
    }

    std::vector<AudioApp> kept;
    for (AudioApp& app : groups) {
        // Tested after merging, so a silent process does not hide an app that plays through
        // another one.
        if (!app.isPlaying && !(isAdjusted && isAdjusted(app.id)))
            continue;
        std::sort(app.processObjectIDs.begin(), app.processObjectIDs.end());
        kept.push_back(std::move(app));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kept.begin(), kept.end(), [&](const AudioApp& a, const AudioApp& b) {
        if (a.isPlaying != b.isPlaying)
            return a.isPlaying;
        if (const int order = collator.compare(a.name, b.name); order != 0)
            return order < 0;
        // Names such as "Echo" and "echo" can compare equal, and the id then keeps their order
        // independent of the input.
        return a.id < b.id;
    });
    return kept;
}

} // namespace ModuleAudioMixer::AudioAppGrouper
