/*
 * Adds the actions that fetch the latest screenshot and search through them. Both start an
 * asynchronous job in the module through CommandSupport and answer when its callback arrives. A
 * command outcome has no place for the file path here, so the first action carries the path beside
 * it in a shared string and joins the two when it replies. The second returns the outcome alone
 * and shows its results by opening the island.
 */
#include <App/Intents/ScreenshotActions.h>

#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/CommandSupport.h>
#include <App/Intents/OpenIslandAction.h>

#include <ModuleScreenshots/ScreenshotsModule.h>

#include <QCoreApplication>

#include <memory>

namespace Brimvale {

void addScreenshotActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    using ModuleScreenshots::ScreenshotsModule;
    catalogue.addAction({
        .id = QStringLiteral("LatestScreenshotIntent"),
        .title = {"LatestScreenshotIntent", QT_TRANSLATE_NOOP("LatestScreenshotIntent", "Latest Screenshot")},
        .parameters = {},
        .summary = {},
        .perform =
            [support = CommandSupport(services)](const QVariantMap&, AutomationReply reply) {
                // Stays empty when the runner answers for a missing or turned-off module.
                auto file = std::make_shared<QString>();
                // The command writes the path and the reply wrapper further down reads it, so both
                // hold the same string. The wrapper also forwards isWaiting: CommandSupport asks
                // it before running the command and skips the work if the asker has given up.
                support.run<ScreenshotsModule>(
                    [file](ScreenshotsModule& module, CommandReply done) {
                        module.findLatest([file, done](const HubCore::CommandOutcome& outcome, const std::optional<QString>& found) {
                            // The path must be stored before done is called, because done runs the
                            // wrapper that reads it.
                            if (found)
                                *file = *found;
                            done(outcome);
                        });
                    },
                    CommandReply(
                        [reply, file](const HubCore::CommandOutcome& outcome) {
                            AutomationResult result{outcome.sentence, {}};
                            // With no path the "file" entry is left out altogether, so its
                            // presence alone tells that a screenshot was found.
                            if (!file->isEmpty())
                                result.value.insert(QStringLiteral("file"), *file);
                            reply(result);
                        },
                        [reply] { return reply.isWaiting(); }));
            },
    });
    catalogue.addAction({
        .id = QStringLiteral("SearchScreenshotsIntent"),
        .title = {"SearchScreenshotsIntent", QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Search Screenshots")},
        .parameters = {AutomationParameter(QStringLiteral("text"), {"SearchScreenshotsIntent", QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Text")},
                                           AutomationParameterType::text)
                           .required()},
        .summary = {"SearchScreenshotsIntent", QT_TRANSLATE_NOOP("SearchScreenshotsIntent", "Search screenshots for ${text}")},
        .perform =
            [support = CommandSupport(services), services](const QVariantMap& parameters, AutomationReply reply) {
                // Taken out of the map now, since the search may start after this call has
                // returned.
                const QString text = parameters.value(QStringLiteral("text")).toString();
                support.run<ScreenshotsModule>(
                    [text, services](ScreenshotsModule& module, CommandReply done) {
                        // Kept as a copy for the callback, which then does not touch the module.
                        const QString id = module.id();
                        module.search(text, [done, id, services](const HubCore::CommandOutcome& outcome) {
                            // Runs for whatever outcome the search reports, and before the reply.
                            // A missing or turned-off module never gets here, so the island stays
                            // as it is.
                            openIslandForAnswer(services, id);
                            done(outcome);
                        });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
