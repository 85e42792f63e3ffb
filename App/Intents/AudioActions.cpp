/*
 * Registers the sound actions and the two entity types their parameters refer to. The catalogue
 * checks a caller's parameters first, then calls the action's perform, which takes the values from
 * the checked map, cuts ids to the limit and runs a command on the audio mixer module through
 * CommandSupport. The command's result goes to the caller's reply. Entity lookups read the
 * module's current choices at each call, so nothing is cached here.
 */
#include <App/Intents/AudioActions.h>

#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/CommandSupport.h>

#include <ModuleAudioMixer/AudioMixerModule.h>

#include <QCoreApplication>

#include <algorithm>

namespace Brimvale {

namespace {

using ModuleAudioMixer::AudioMixerModule;

// Ids from the bus are cut before any lookup, whatever length the interface let through.
constexpr qsizetype idLengthLimit = 1024;
// Cuts instead of refusing: of an id of 1025 characters the first 1024 are looked up, and it fails
// there like any other unknown id unless that shorter text happens to be one.
QString boundedID(const QString& id) { return id.left(idLengthLimit); }

// Lists the module's output choices in the module's own order. Without the module the list is
// empty, so callers see no outputs and get no error.
std::vector<AutomationEntity> outputs(const CommandSupport& support)
{
    std::vector<AutomationEntity> list;
    if (auto* module = support.module<AudioMixerModule>())
        for (const auto& choice : module->outputChoices())
            list.push_back({choice.id, choice.name, {}});
    return list;
}

// The same for apps: the choices the module lists now, or nothing without the module. The lookup
// by id below goes through appChoice instead, which can know more apps than this list.
std::vector<AutomationEntity> apps(const CommandSupport& support)
{
    std::vector<AutomationEntity> list;
    if (auto* module = support.module<AudioMixerModule>())
        for (const auto& choice : module->appChoices())
            list.push_back({choice.id, choice.name, {}});
    return list;
}

// Takes the list by value so that it can drop the entries in place. Those that stay keep their
// order, and the search text is cut to the same limit as ids.
std::vector<AutomationEntity> matching(std::vector<AutomationEntity> all, const QString& text)
{
    std::erase_if(all, [&](const AutomationEntity& entity) {
        return !AutomationCatalogue::titleContains(entity.title, text.left(idLengthLimit));
    });
    return all;
}

} // namespace

// The entity types are tied to the actions by id alone: the text given to of() below has to equal
// the id of an entity type registered here, or the catalogue finds no type for the parameter.
void addAudioActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    // Each lambda below copies this object, because the catalogue keeps the lambdas after this
    // function has returned and a reference to the local would dangle.
    const CommandSupport support(services);

    // Neither entity type here sets a load function, so the catalogue answers queries for them at
    // once. Designated initializers must follow the order in which the struct declares its fields.
    catalogue.addEntityType({
        .id = QStringLiteral("AudioOutputEntity"),
        .typeName = {"AudioOutputEntity", QT_TRANSLATE_NOOP("AudioOutputEntity", "Sound Output")},
        .suggested = [support] { return outputs(support); },
        // In device order, each device once.
        .entities =
            [support](const QStringList& ids) {
                // The ids are cut before the comparison, so that contains() never works through a
                // longer text.
                QStringList bounded;
                for (const QString& id : ids)
                    bounded << boundedID(id);
                std::vector<AutomationEntity> list = outputs(support);
                // Filtering the device list, and not walking the ids, gives device order without
                // repeats: for devices a, b, c and ids c, a, c the answer is a, c. Unknown ids
                // simply match no device.
                std::erase_if(list, [&](const AutomationEntity& entity) { return !bounded.contains(entity.id); });
                return list;
            },
        .matching = [support](const QString& text) { return matching(outputs(support), text); },
        // A sink's name is whatever the sound server says; the lookup bounds it.
        .acceptsID = {},
    });
    catalogue.addEntityType({
        .id = QStringLiteral("AudioAppEntity"),
        .typeName = {"AudioAppEntity", QT_TRANSLATE_NOOP("AudioAppEntity", "App")},
        .suggested = [support] { return apps(support); },
        // In the ids' order; an app gone but still adjusted keeps resolving.
        .entities =
            [support](const QStringList& ids) {
                // Returned empty when the module is absent, just as when none of the ids is known.
                std::vector<AutomationEntity> list;
                auto* module = support.module<AudioMixerModule>();
                if (!module)
                    return list;
                // Each id is looked up by itself, so an unknown one is skipped and one given twice
                // is answered twice, unlike the outputs above.
                for (const QString& id : ids)
                    if (const auto choice = module->appChoice(boundedID(id)))
                        list.push_back({choice->id, choice->name, {}});
                return list;
            },
        .matching = [support](const QString& text) { return matching(apps(support), text); },
        .acceptsID = {},
    });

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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // The catalogue has already made sure that the required value is there and is a
                // string. The key has to stay the same as the parameter's name above, or value()
                // would give an empty id.
                const QString id = boundedID(parameters.value(QStringLiteral("output")).toString());
                // The id is captured by copy, so the command does not depend on the parameter map
                // still existing when it runs.
                support.run<AudioMixerModule>(
                    [id](AudioMixerModule& module, CommandReply done) { done(module.setOutput(id)); },
                    reply.forOutcome());
            },
    });
    // Takes no parameters, so the catalogue refuses a call that sends one as an unknown parameter
    // before perform is reached.
    catalogue.addAction({
        .id = QStringLiteral("ToggleMicrophoneIntent"),
        .title = {"ToggleMicrophoneIntent", QT_TRANSLATE_NOOP("ToggleMicrophoneIntent", "Mute or Unmute Microphone")},
        .parameters = {},
        .summary = {},
        .perform =
            [support](const QVariantMap&, AutomationReply reply) {
                support.run<AudioMixerModule>(
                    [](AudioMixerModule& module, CommandReply done) { done(module.toggleMicrophone()); },
                    reply.forOutcome());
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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // The id is looked up by the module when the command runs, so an app that left
                // after the caller chose it is the module's to answer for.
                const QString id = boundedID(parameters.value(QStringLiteral("app")).toString());
                support.run<AudioMixerModule>(
                    [id](AudioMixerModule& module, CommandReply done) { done(module.toggleMuted(id)); },
                    reply.forOutcome());
            },
    });
    // The range includes both ends: 150 is taken, 151 and -1 are refused. The default is a qint64
    // like the integers the catalogue stores, and it is filled in before the required check, so a
    // call without a percent uses 50 and does not fail.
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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                const QString id = boundedID(parameters.value(QStringLiteral("app")).toString());
                // The catalogue widens 32-bit and 64-bit integers to qint64, so one conversion
                // serves both, and the range has been checked by then.
                const qint64 percent = parameters.value(QStringLiteral("percent")).toLongLong();
                // The module takes the percent first and the id second.
                support.run<AudioMixerModule>(
                    [id, percent](AudioMixerModule& module, CommandReply done) { done(module.setVolume(percent, id)); },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
