/*
 * Registers a save action, a restore action and a layout entity type with the automation
 * catalogue. The two entity queries read the module's commands directly and answer at once, while
 * the two actions turn their parameters into optionals and go through run(), which hands the work
 * to the command runner. The outcome then comes back through a CommandReply made from the caller's
 * AutomationReply. All of these callbacks share one guarded pointer to the module, so they can
 * still be called after the module is destroyed.
 */
#include <ModuleWindowLayouts/Commands/WindowLayoutsActions.h>

#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace ModuleWindowLayouts {

namespace {

using NotchKit::AutomationEntity;
using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::CommandReply;
using NotchKit::CommandRunner;

// Ties the restore action's layout parameter to the entity type registered below; both must use
// the same value.
const QString entityTypeID = QStringLiteral("LayoutEntity");

// The id text made here comes back later as a query id or an action parameter. QUuid::fromString
// reads it without braces and in either case, so the round trip gives the same UUID.
AutomationEntity entity(const LayoutChoice& choice)
{
    // Upper case, as the layouts store their ids.
    return {choice.id.toString(QUuid::WithoutBraces).toUpper(), choice.name, {}};
}

// Runs `command` on the module through the runner; with the module gone it answers that the
// action is not available.
void run(const CommandRunner& runner, const QPointer<WindowLayoutsModule>& module,
         std::function<void(WindowLayoutsCommands& commands, CommandReply done)> command, CommandReply reply)
{
    // The lambda takes ownership of the command, so it does not depend on this function's
    // arguments still existing when it is called.
    runner.run(
        module,
        [command = std::move(command)](WindowLayoutsModule& held, CommandReply done) {
            command(held.commands(), std::move(done));
        },
        std::move(reply));
}

} // namespace

void addWindowLayoutsActions(NotchKit::AutomationCataloguing& catalogue, const CommandRunner& runner,
                             WindowLayoutsModule& module)
{
    // QPointer becomes null when the module is destroyed. Each callback keeps its own copy and so
    // sees null instead of a dangling pointer.
    const QPointer<WindowLayoutsModule> held(&module);

    // The queries find the module whether it is on or off, and never wait for it.
    catalogue.addEntityType({
        .id = entityTypeID,
        .typeName = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Window Layout")},
        .suggested =
            [held] {
                std::vector<AutomationEntity> found;
                if (held) {
                    for (const LayoutChoice& choice : held->commands().layoutChoices())
                        found.push_back(entity(choice));
                }
                return found;
            },
        .entities =
            [held](const QStringList& ids) {
                std::vector<AutomationEntity> found;
                if (!held)
                    return found;
                // Results follow the order of the ids, but an id that does not parse or matches no
                // layout is dropped. Three ids with one malformed and one unknown give a single
                // entity, so callers cannot pair results with ids by position.
                for (const QString& id : ids) {
                    const QUuid uuid = QUuid::fromString(id);
                    if (uuid.isNull())
                        continue;
                    if (const auto choice = held->commands().layoutChoice(uuid))
                        found.push_back(entity(*choice));
                }
                return found;
            },
        // The suggested layouts whose name contains the text: the catalogue's own matching.
        .matching = {},
        .acceptsID = NotchKit::AutomationCataloguing::isUuid,
    });

    catalogue.addAction({
        .id = QStringLiteral("SaveLayoutIntent"),
        .title = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Save Window Layout")},
        .parameters = {AutomationParameter(QStringLiteral("name"),
                                           {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Name")},
                                           AutomationParameterType::text)},
        .summary = {"WindowLayoutActions",
                    QT_TRANSLATE_NOOP("WindowLayoutActions", "Save the window layout as ${name}")},
        .perform =
            [&runner, held](const QVariantMap& parameters, AutomationReply reply) {
                // Stays nullopt when the parameter is missing, so saveLayout can tell "no name
                // given" from a name that was given but is empty.
                std::optional<QString> name;
                if (parameters.contains(QStringLiteral("name")))
                    name = parameters.value(QStringLiteral("name")).toString();
                run(
                    runner, held,
                    [name](WindowLayoutsCommands& commands, CommandReply done) {
                        // Passes the outcome on unchanged; the copied reply stays valid until
                        // saveLayout calls back.
                        commands.saveLayout(name, [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });

    catalogue.addAction({
        .id = QStringLiteral("RestoreLayoutIntent"),
        .title = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Restore Window Layout")},
        .parameters = {AutomationParameter(QStringLiteral("layout"),
                                           {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Layout")},
                                           AutomationParameterType::entity)
                           .of(entityTypeID)},
        .summary = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Restore ${layout}")},
        .perform =
            [&runner, held](const QVariantMap& parameters, AutomationReply reply) {
                // A missing layout stays nullopt. Text that does not parse would instead give a
                // null UUID inside the optional, so this step relies on malformed ids being
                // refused beforehand.
                std::optional<QUuid> id;
                if (parameters.contains(QStringLiteral("layout")))
                    id = QUuid::fromString(parameters.value(QStringLiteral("layout")).toString());
                run(
                    runner, held,
                    [id](WindowLayoutsCommands& commands, CommandReply done) {
                        commands.restoreLayout(id, [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace ModuleWindowLayouts
