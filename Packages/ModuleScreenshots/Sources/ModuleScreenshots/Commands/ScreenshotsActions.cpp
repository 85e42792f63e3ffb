/*
 * Registers two automation actions that pass their work to the module's commands through the
 * command runner. Each action gives the runner the held module, a step to perform on it and a
 * reply to answer with. The commands answer through callbacks, so the state an action needs later
 * is captured by value or shared; the runner alone is captured by reference and must outlive the
 * registered actions.
 */
#include <ModuleScreenshots/Commands/ScreenshotsActions.h>

#include <ModuleScreenshots/ScreenshotsModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>

namespace ModuleScreenshots {

using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::AutomationResult;
using NotchKit::CommandReply;
using NotchKit::CommandRunner;

void addScreenshotsActions(NotchKit::AutomationCataloguing& catalogue, const CommandRunner& runner,
                           ScreenshotsModule& module)
{
    // The catalogue may keep the actions longer than the module lives; QPointer turns null when
    // the module is destroyed.
    const QPointer<ScreenshotsModule> held(&module);
    catalogue.addAction({
        .id = QStringLiteral("LatestScreenshotIntent"),
        .title = {"LatestScreenshotIntent", QT_TRANSLATE_NOOP("LatestScreenshotIntent", "Latest Screenshot")},
        .parameters = {},
        .summary = {},
        .perform =
            [&runner, held](const QVariantMap&, AutomationReply reply) {
                // Stays empty when the runner answers for a missing or turned-off module.
                auto file = std::make_shared<QString>();
                // A command outcome has no place for a file, so this wrapper joins the sentence
                // with the path that the step below left in the shared string.
                const CommandReply answer(
                    [reply, file](const HubCore::CommandOutcome& outcome) {
                        AutomationResult result{outcome.sentence, {}};
                        // Without a path the key is left out altogether, so a caller can tell
                        // "none found" from a value.
                        if (!file->isEmpty())
                            result.value.insert(QStringLiteral("file"), *file);
                        reply(result);
                    },
                    [reply] { return reply.isWaiting(); });
                runner.run(
                    held,
                    [file](ScreenshotsModule& shots, CommandReply done) {
                        shots.commands().findLatest(
                            [file, done](const HubCore::CommandOutcome& outcome, const std::optional<QString>& found) {
                                // The path must be stored before done is called, since done leads
                                // to the wrapper above that reads it.
                                if (found)
                                    *file = *found;
                                done(outcome);
                            });
                    },
                    answer);
            },
    });
    catalogue.addAction({
        .id = QStringLiteral("SearchScreenshotsIntent"),
        .title = {"SearchScreenshotsIntent", QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Search Screenshots")},
        .parameters = {AutomationParameter(
                           QStringLiteral("text"),
                           {"SearchScreenshotsIntent", QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Text")},
                           AutomationParameterType::text)
                           .required()},
        .summary = {"SearchScreenshotsIntent",
                    QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Search screenshots for ${text}")},
        .perform =
            [&runner, held](const QVariantMap& parameters, AutomationReply reply) {
                // A missing parameter gives an empty string here, not a failure.
                const QString text = parameters.value(QStringLiteral("text")).toString();
                runner.run(
                    held,
                    [held, text](ScreenshotsModule& shots, CommandReply done) {
                        shots.commands().search(text, [done, held](const HubCore::CommandOutcome& outcome) {
                            // Checked again because the search answers through a callback, by
                            // which time the module may be gone. The island opens before the reply
                            // and whatever the outcome, an unavailable index included.
                            if (held)
                                held->openIsland(held->id());
                            done(outcome);
                        });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace ModuleScreenshots
