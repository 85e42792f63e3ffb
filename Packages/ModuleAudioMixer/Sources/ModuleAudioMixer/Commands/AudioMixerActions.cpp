/*
 * Registers two entity types, sound outputs and apps, and four actions on them with an automation
 * catalogue. Entity queries read the current choices from the module's commands on each call and
 * keep no list of their own. An action shortens the id it was given, then hands a small function
 * to the command runner, which calls it with the module's commands and passes the outcome on to
 * the reply. Every callback holds a guarded pointer instead of a reference, as the catalogue may
 * call it after the module is gone.
 */
#include <ModuleAudioMixer/Commands/AudioMixerActions.h>

#include <ModuleAudioMixer/AudioMixerModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace ModuleAudioMixer {

namespace {

using NotchKit::AutomationEntity;
using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::CommandReply;
using NotchKit::CommandRunner;
using Guard = QPointer<AudioMixerModule>;

// Ids from the bus are cut before any lookup, whatever length the interface let through.
constexpr qsizetype idLengthLimit = 1024;
// Counts UTF-16 units and returns shorter ids unchanged. An id of 1500 units is looked up by its
// first 1024, so it finds only an entry whose whole id equals that part.
QString boundedID(const QString& id) { return id.left(idLengthLimit); }

// The guard turns null when the module is destroyed, and the list is then empty. Otherwise it is
// built anew from the commands' choices and keeps their order.
std::vector<AutomationEntity> outputs(const Guard& module)
{
    std::vector<AutomationEntity> list;
    if (module)
        for (const auto& choice : module->commands().outputChoices())
            list.push_back({choice.id, choice.name, {}});
    return list;
}

// Works like `outputs`, but lists only what `appChoices` offers now; resolving a known id goes
// through `appChoice` instead.
std::vector<AutomationEntity> apps(const Guard& module)
{
    std::vector<AutomationEntity> list;
    if (module)
        for (const auto& choice : module->commands().appChoices())
            list.push_back({choice.id, choice.name, {}});
    return list;
}

// Takes the list by value and removes what does not match, so the caller's order survives. The
// search text is cut to the same limit as ids before each comparison.
std::vector<AutomationEntity> matching(std::vector<AutomationEntity> all, const QString& text)
{
    std::erase_if(all, [&](const AutomationEntity& entity) {
        return !NotchKit::AutomationCataloguing::titleContains(entity.title, text.left(idLengthLimit));
    });
    return all;
}

// Runs `command` through the runner while the module is there.
void run(const CommandRunner& runner, const Guard& module,
         std::function<HubCore::CommandOutcome(AudioMixerCommands&)> command, const AutomationReply& reply)
{
    // The command finishes within this call: its outcome is returned and given to `done` right
    // away. `command` is moved into the inner function, so nothing refers to this function's
    // arguments if the runner calls it later.
    runner.run(
        module,
        [command = std::move(command)](AudioMixerModule& held, CommandReply done) { done(command(held.commands())); },
        reply.forOutcome());
}

} // namespace

void addAudioMixerActions(NotchKit::AutomationCataloguing& catalogue, const CommandRunner& runner,
                          AudioMixerModule& module)
{
    // Made once and copied into each callback below. Capturing `module` by reference would leave
    // the callbacks with a dangling reference once it is destroyed.
    const Guard guard(&module);

    catalogue.addEntityType({
        .id = QStringLiteral("AudioOutputEntity"),
        .typeName = {"AudioOutputEntity", QT_TRANSLATE_NOOP("AudioOutputEntity", "Sound Output")},
        .suggested = [guard] { return outputs(guard); },
        // In device order, each device once.
        .entities =
            [guard](const QStringList& ids) {
                // The requested ids are cut first, so the comparison below never works on longer
                // text than the limit.
                QStringList bounded;
                for (const QString& id : ids)
                    bounded << boundedID(id);
                // Filters the outputs instead of walking the ids, which is what gives device order
                // without repeats: with outputs A and B, a request for B, A, B gives A, B. Ids
                // that match no output are dropped silently.
                std::vector<AutomationEntity> list = outputs(guard);
                std::erase_if(list, [&](const AutomationEntity& entity) { return !bounded.contains(entity.id); });
                return list;
            },
        .matching = [guard](const QString& text) { return matching(outputs(guard), text); },
        // A sink's name is whatever the sound server says; the lookup bounds it.
        .acceptsID = {},
    });
    // Apps are resolved differently from outputs: each id is looked up on its own, because an
    // adjusted app may be missing from the suggested list.
    catalogue.addEntityType({
        .id = QStringLiteral("AudioAppEntity"),
        .typeName = {"AudioAppEntity", QT_TRANSLATE_NOOP("AudioAppEntity", "App")},
        .suggested = [guard] { return apps(guard); },
        // In the ids' order; an app gone but still adjusted keeps resolving.
        .entities =
            [guard](const QStringList& ids) {
                // Repeated ids stay repeated and unknown ones are skipped: a request for B, X, B
                // with X unknown gives B, B.
                std::vector<AutomationEntity> list;
                if (!guard)
                    return list;
                for (const QString& id : ids)
                    if (const auto choice = guard->commands().appChoice(boundedID(id)))
                        list.push_back({choice->id, choice->name, {}});
                return list;
            },
        .matching = [guard](const QString& text) { return matching(apps(guard), text); },
        .acceptsID = {},
    });

    // The name in `of` must equal the `id` of an entity type registered above, as it ties the
    // parameter to those queries; the `${output}` in the summary likewise repeats the parameter's
    // name.
    catalogue.addAction({
        .id = QStringLiteral("SetSoundOutputIntent"),
        .title = {"SetSoundOutputIntent", QT_TRANSLATE_NOOP("SetSoundOutputIntent", "Set Sound Output")},
        .parameters = {AutomationParameter(QStringLiteral("output"),
                                           {"SetSoundOutputIntent", QT_TRANSLATE_NOOP("SetSoundOutputIntent", "Output")},
                                           AutomationParameterType::entity)
                           .required()
                           .of(QStringLiteral("AudioOutputEntity"))},
        .summary = {"SetSoundOutputIntent", QT_TRANSLATE_NOOP("SetSoundOutputIntent", "Play sound through ${output}")},
        .perform =
            [guard, runner](const QVariantMap& parameters, AutomationReply reply) {
                // A missing parameter reads as an empty id and is passed on like another; telling
                // whether the output exists is left to `setOutput`.
                const QString id = boundedID(parameters.value(QStringLiteral("output")).toString());
                // `id` is captured by value because `parameters` is only borrowed for this call.
                run(
                    runner, guard, [id](AudioMixerCommands& commands) { return commands.setOutput(id); }, reply);
            },
    });
    // Needs no entity, so the parameter map is ignored and the command itself finds the
    // microphone.
    catalogue.addAction({
        .id = QStringLiteral("ToggleMicrophoneIntent"),
        .title = {"ToggleMicrophoneIntent", QT_TRANSLATE_NOOP("ToggleMicrophoneIntent", "Mute or Unmute Microphone")},
        .parameters = {},
        .summary = {},
        .perform =
            [guard, runner](const QVariantMap&, AutomationReply reply) {
                run(
                    runner, guard, [](AudioMixerCommands& commands) { return commands.toggleMicrophone(); }, reply);
            },
    });
    catalogue.addAction({
        .id = QStringLiteral("ToggleAppMuteIntent"),
        .title = {"ToggleAppMuteIntent", QT_TRANSLATE_NOOP("ToggleAppMuteIntent", "Mute or Unmute App")},
        .parameters = {AutomationParameter(QStringLiteral("app"),
                                           {"ToggleAppMuteIntent", QT_TRANSLATE_NOOP("ToggleAppMuteIntent", "App")},
                                           AutomationParameterType::entity)
                           .required()
                           .of(QStringLiteral("AudioAppEntity"))},
        .summary = {"ToggleAppMuteIntent", QT_TRANSLATE_NOOP("ToggleAppMuteIntent", "Mute or unmute ${app}")},
        .perform =
            [guard, runner](const QVariantMap& parameters, AutomationReply reply) {
                // The id is cut exactly as in the app queries, so an id they resolved leads to the
                // same lookup text here.
                const QString id = boundedID(parameters.value(QStringLiteral("app")).toString());
                run(
                    runner, guard, [id](AudioMixerCommands& commands) { return commands.toggleMuted(id); }, reply);
            },
    });
    // Percent is a whole number from 0 to 150, with 50 offered at first; values above 100 are
    // therefore allowed, and code behind this action must not take 100 as the top.
    catalogue.addAction({
        .id = QStringLiteral("SetAppVolumeIntent"),
        .title = {"SetAppVolumeIntent", QT_TRANSLATE_NOOP("SetAppVolumeIntent", "Set App Volume")},
        .parameters = {AutomationParameter(QStringLiteral("app"),
                                           {"SetAppVolumeIntent", QT_TRANSLATE_NOOP("SetAppVolumeIntent", "App")},
                                           AutomationParameterType::entity)
                           .required()
                           .of(QStringLiteral("AudioAppEntity")),
                       AutomationParameter(QStringLiteral("percent"),
                                           {"SetAppVolumeIntent", QT_TRANSLATE_NOOP("SetAppVolumeIntent", "Percent")},
                                           AutomationParameterType::integer)
                           .required()
                           .withDefault(qint64(50))
                           .inRange(0, 150)},
        .summary = {"SetAppVolumeIntent", QT_TRANSLATE_NOOP("SetAppVolumeIntent", "Set ${app} to ${percent} percent")},
        .perform =
            [guard, runner](const QVariantMap& parameters, AutomationReply reply) {
                const QString id = boundedID(parameters.value(QStringLiteral("app")).toString());
                // `toLongLong` gives 0 for a value that is missing or cannot be converted, so such
                // a value reaches the command as 0 percent.
                const qint64 percent = parameters.value(QStringLiteral("percent")).toLongLong();
                // `setVolume` takes the percent first and the id second, the reverse of the order
                // in which the parameters are declared.
                run(
                    runner, guard,
                    [id, percent](AudioMixerCommands& commands) { return commands.setVolume(percent, id); }, reply);
            },
    });
}

} // namespace ModuleAudioMixer
