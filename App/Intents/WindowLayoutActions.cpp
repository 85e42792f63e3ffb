/*
 * Offers the saved window layouts to automation as an entity type and adds the actions that save
 * and restore them. The entity queries ask the layouts module directly and answer with an empty
 * list when there is none. The actions go through CommandSupport::run, which supplies the module
 * and a CommandReply, and the outcome returns to the caller through reply.forOutcome(). A layout
 * travels as its UUID in text form: entity() writes it, and the entities query and the restore
 * action parse it back.
 */
#include <App/Intents/WindowLayoutActions.h>

#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/CommandSupport.h>

#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <QCoreApplication>
#include <QUuid>

namespace Brimvale {

namespace {

using ModuleWindowLayouts::LayoutChoice;
using ModuleWindowLayouts::WindowLayoutsModule;

// Names the type where it is registered and again in the "layout" parameter, which must refer to
// the same id.
const QString entityTypeID = QStringLiteral("LayoutEntity");

// QUuid::fromString takes either letter case and does without braces, so an id written here parses
// back to the same UUID.
AutomationEntity entity(const LayoutChoice& choice)
{
    // Upper case, as the layouts store their ids.
    return {choice.id.toString(QUuid::WithoutBraces).toUpper(), choice.name, {}};
}


} // namespace

void addWindowLayoutActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    // The lambdas run after this function has returned, so each captures its own copy instead of a
    // reference to this local.
    const CommandSupport support(services);

    // The queries find the module whether it is on or off, and never wait for it.
    catalogue.addEntityType({
        .id = entityTypeID,
        .typeName = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Window Layout")},
        .suggested =
            [support] {
                std::vector<AutomationEntity> found;
                if (const WindowLayoutsModule* module = support.module<WindowLayoutsModule>()) {
                    for (const LayoutChoice& choice : module->layoutChoices())
                        found.push_back(entity(choice));
                }
                return found;
            },
        .entities =
            [support](const QStringList& ids) {
                // The answer follows the order of the ids but can be shorter, so entities must be
                // matched by id and not by position. Of three ids, one malformed and one of a
                // layout that is not found, a single entity comes back.
                std::vector<AutomationEntity> found;
                const WindowLayoutsModule* module = support.module<WindowLayoutsModule>();
                if (!module)
                    return found;
                for (const QString& id : ids) {
                    const QUuid uuid = QUuid::fromString(id);
                    // Malformed text parses to the null UUID, which is skipped here without giving
                    // up the remaining ids.
                    if (uuid.isNull())
                        continue;
                    if (const auto choice = module->layoutChoice(uuid))
                        found.push_back(entity(*choice));
                }
                return found;
            },
        // The suggested layouts whose name contains the text: the catalogue's own matching.
        .matching = {},
        .acceptsID = AutomationCatalogue::isUuid,
    });

    catalogue.addAction({
        .id = QStringLiteral("SaveLayoutIntent"),
        .title = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Save Window Layout")},
        .parameters = {AutomationParameter(QStringLiteral("name"),
                                           {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Name")},
                                           AutomationParameterType::text)},
        .summary = {"WindowLayoutActions", QT_TRANSLATE_NOOP("WindowLayoutActions", "Save the window layout as ${name}")},
        .perform =
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // Without a "name" parameter the module receives nullopt, which it can tell from a
                // name given as empty text.
                std::optional<QString> name;
                if (parameters.contains(QStringLiteral("name")))
                    name = parameters.value(QStringLiteral("name")).toString();
                // The name is captured by value, since the work may run after this lambda's
                // parameters are gone. The caller gets its outcome only once done is called.
                support.run<WindowLayoutsModule>(
                    [name](WindowLayoutsModule& module, CommandReply done) {
                        module.saveLayout(name, [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // A missing layout is passed on as nullopt, not as a null UUID, so "none chosen"
                // stays distinct from an id that matches nothing.
                std::optional<QUuid> id;
                if (parameters.contains(QStringLiteral("layout")))
                    id = QUuid::fromString(parameters.value(QStringLiteral("layout")).toString());
                support.run<WindowLayoutsModule>(
                    [id](WindowLayoutsModule& module, CommandReply done) {
                        module.restoreLayout(id, [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
