/*
 * Registers two automation actions and the option list one of them uses, and turns each call's
 * parameter map into a status command. The command goes to the board bridge on the shortcuts
 * channel together with the caller's reply, which the bridge's callback later answers with the
 * outcome's sentence. Nothing is kept here between calls: the catalogue holds the lambdas, and
 * these hold only a reference to the bridge. Parameter names, option raw values and the option
 * list's id are plain strings that tie the declarations to the code reading them, so each has to
 * change in all its places together.
 */
#include <App/Intents/StatusActions.h>

#include <App/StatusBoard/StatusBoardBridge.h>

#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <QCoreApplication>

namespace Brimvale {

using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusCommand;
using ModuleStatusBoard::StatusUpdate;

namespace {

// Given both to the list and to the "state" parameter's of(), which finds its options by this id.
constexpr auto optionID = "StatusStateOption";

// Keeps "not given" apart from "given but empty": a missing name yields nullopt, while a present
// empty text yields an empty string.
std::optional<QString> optionalText(const QVariantMap& parameters, const QString& name)
{
    if (!parameters.contains(name))
        return std::nullopt;
    return parameters.value(name).toString();
}

// Both lambdas copy the reply, so it stays usable for as long as the bridge keeps them, after the
// action's own call has returned. The second one lets the bridge ask whether the caller is still
// waiting.
void perform(StatusBoardBridge& bridge, const StatusCommand& command, const AutomationReply& reply)
{
    bridge.perform(
        command, StatusChannel::shortcuts,
        [reply](const HubCore::CommandOutcome& outcome) {
            reply({outcome.sentence, {}});
        },
        [reply] { return reply.isWaiting(); });
}

} // namespace

// Each raw value must be a text that statusState can parse, or ShowStatusIntent would silently
// show its state as info. The titles are only marked for translation and carried as context and
// source text, so no language is fixed when the list is built. The context inside the macro has to
// equal the one beside it, or a lookup would miss the entry.
AutomationOptionList statusStateOption()
{
    return {QString::fromLatin1(optionID),
            {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Status")},
            {
                {QStringLiteral("running"), {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Running")}},
                {QStringLiteral("waiting"),
                 {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Waiting for you")}},
                {QStringLiteral("done"), {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Done")}},
                {QStringLiteral("failed"), {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Failed")}},
                {QStringLiteral("info"), {"StatusStateOption", QT_TRANSLATE_NOOP("StatusStateOption", "Info")}},
            }};
}

// The result is optional, so the caller decides what an unmatched text means; ShowStatusIntent
// falls back to info.
std::optional<StatusUpdate::State> statusState(const QString& rawValue)
{
    return HubCore::fromString<ModuleStatusBoard::StatusUpdate::State>(rawValue);
}

void addStatusActions(AutomationCatalogue& catalogue, StatusBoardBridge& bridge)
{
    using Type = AutomationParameterType;
    catalogue.addOptionList(statusStateOption());

    // The perform lambda looks values up by the parameter names declared here, and the summary's
    // placeholders use them too. A name changed in one place only raises no error: the map gives
    // an invalid QVariant, which reads as empty text.
    catalogue.addAction({
        .id = QStringLiteral("ShowStatusIntent"),
        .title = {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Show Status in Brimvale")},
        .parameters =
            {
                AutomationParameter(QStringLiteral("source"),
                                    {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Source")}, Type::text)
                    .required()
                    .withDefault(QStringLiteral("Shortcuts")),
                AutomationParameter(QStringLiteral("statusTitle"),
                                    {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Title")}, Type::text)
                    .required(),
                AutomationParameter(QStringLiteral("detail"),
                                    {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Detail")}, Type::text),
                AutomationParameter(QStringLiteral("state"),
                                    {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Status")}, Type::option)
                    .required()
                    .withDefault(QStringLiteral("info"))
                    .of(QString::fromLatin1(optionID)),
                AutomationParameter(QStringLiteral("key"),
                                    {"ShowStatusIntent", QT_TRANSLATE_NOOP("ShowStatusIntent", "Key")}, Type::text)
                    .describedAs(
                        {"ShowStatusIntent",
                         QT_TRANSLATE_NOOP("ShowStatusIntent", "Statuses with the same key replace each other.")}),
            },
        .summary = {"ShowStatusIntent",
                    QT_TRANSLATE_NOOP("ShowStatusIntent", "Show ${state} \u201C${statusTitle}\u201D from ${source}")},
        .perform =
            [&bridge](const QVariantMap& parameters, AutomationReply reply) {
                StatusUpdate update;
                // Source and title are declared required, so they are read without asking whether
                // they are there.
                update.source = parameters.value(QStringLiteral("source")).toString();
                update.title = parameters.value(QStringLiteral("statusTitle")).toString();
                update.detail = optionalText(parameters, QStringLiteral("detail"));
                // Checked against the option list already.
                update.state = statusState(parameters.value(QStringLiteral("state")).toString())
                                   .value_or(StatusUpdate::State::info);
                // Left out, the key stays unset instead of becoming an empty text that unrelated
                // statuses would share.
                update.key = optionalText(parameters, QStringLiteral("key"));
                perform(bridge, StatusCommand::show(std::move(update)), reply);
            },
    });

    // Neither parameter is required. With source "Build" and no key the command is clear("Build",
    // nullopt); with nothing given it is clear(nullopt, nullopt), the case the source description
    // offers for clearing every status.
    catalogue.addAction({
        .id = QStringLiteral("ClearStatusIntent"),
        .title = {"ClearStatusIntent", QT_TRANSLATE_NOOP("ClearStatusIntent", "Clear Status in Brimvale")},
        .parameters =
            {
                AutomationParameter(QStringLiteral("source"),
                                    {"ClearStatusIntent", QT_TRANSLATE_NOOP("ClearStatusIntent", "Source")}, Type::text)
                    .describedAs({"ClearStatusIntent",
                                  QT_TRANSLATE_NOOP("ClearStatusIntent", "Leave empty to clear every status.")}),
                AutomationParameter(QStringLiteral("key"),
                                    {"ClearStatusIntent", QT_TRANSLATE_NOOP("ClearStatusIntent", "Key")}, Type::text),
            },
        // The default summary.
        .summary = {},
        .perform =
            [&bridge](const QVariantMap& parameters, AutomationReply reply) {
                perform(bridge,
                        StatusCommand::clear(optionalText(parameters, QStringLiteral("source")),
                                             optionalText(parameters, QStringLiteral("key"))),
                        reply);
            },
    });
}

} // namespace Brimvale
