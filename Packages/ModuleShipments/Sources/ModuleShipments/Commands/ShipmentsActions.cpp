/*
 * Registers two automation actions in a catalogue, together with the option list and the entity
 * type that their parameters name by id. When an action is performed, its parameters are turned
 * into plain values and captured in a command, which the runner calls with the live module, and
 * the outcome goes back through the reply. The callbacks hold the module through a QPointer, so
 * they can outlast it and then find nothing. The runner is captured by reference, so it must live
 * as long as the registered actions can be performed.
 */
#include <ModuleShipments/Commands/ShipmentsActions.h>

#include <ModuleShipments/ShipmentsModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

namespace ModuleShipments {

namespace {

using NotchKit::AutomationCataloguing;
using NotchKit::AutomationEntity;
using NotchKit::AutomationEntityType;
using NotchKit::AutomationOptionList;
using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::CommandReply;
using NotchKit::CommandRunner;

// Each id is used both where the type is defined and in the of() of the parameter that refers to
// it, so the two must stay equal.
constexpr auto carrierOptionID = "CarrierOption";
constexpr auto shipmentEntityID = "ShipmentEntity";

// The carriers' own names, the same in every language, so none is marked for translation.
AutomationOptionList carrierOption()
{
    AutomationOptionList list{
        QString::fromLatin1(carrierOptionID), {"CarrierOption", QT_TRANSLATE_NOOP("CarrierOption", "Carrier")}, {}};
    // The option list is built from this table alone, so a carrier without a row here is not
    // offered.
    static const struct {
        ShipmentCarrier carrier;
        const char* title;
    } carriers[] = {
        {ShipmentCarrier::yurtici, "Yurtiçi Kargo"},
        {ShipmentCarrier::aras, "Aras Kargo"},
        {ShipmentCarrier::mng, "DHL eCommerce (MNG)"},
        {ShipmentCarrier::ptt, "PTT Kargo"},
        {ShipmentCarrier::surat, "Sürat Kargo"},
        {ShipmentCarrier::trendyolExpress, "Trendyol Express"},
        {ShipmentCarrier::hepsijet, "HepsiJET"},
        {ShipmentCarrier::kolayGelsin, "Kolay Gelsin"},
        {ShipmentCarrier::ups, "UPS"},
    };
    // The id of a case is toString(carrier), which the Add Shipment action reads back with
    // fromString. The null context goes with a title that is not looked up for translation.
    for (const auto& [carrier, title] : carriers)
        list.cases.push_back({toString(carrier), {nullptr, title}});
    return list;
}

// The id is written in upper case without braces; shipmentID() reads it back, as QUuid parsing
// ignores case.
AutomationEntity entity(const ShipmentChoice& choice)
{
    return {choice.id.toString(QUuid::WithoutBraces).toUpper(), choice.title, choice.detail};
}

// The check comes first because QUuid::fromString gives a null id for malformed text, which would
// then be looked up as if it were a real one.
std::optional<QUuid> shipmentID(const QString& text)
{
    if (!AutomationCataloguing::isUuid(text))
        return std::nullopt;
    return QUuid::fromString(text);
}

// The callbacks below outlive this call, so each one copies the QPointer and tests it before use.
// Once the module is gone they return empty lists.
AutomationEntityType shipmentEntity(const QPointer<ShipmentsModule>& module)
{
    AutomationEntityType type;
    type.id = QString::fromLatin1(shipmentEntityID);
    type.typeName = {"ShipmentEntity", QT_TRANSLATE_NOOP("ShipmentEntity", "Shipment")};
    // Offers what shipmentChoices() lists, which are the store's active parcels only.
    type.suggested = [module] {
        std::vector<AutomationEntity> entities;
        if (module)
            for (const ShipmentChoice& choice : module->commands().shipmentChoices())
                entities.push_back(entity(choice));
        return entities;
    };
    // Delivered parcels too, in the order asked; ids of parcels no longer saved are left out.
    type.entities = [module](const QStringList& ids) {
        std::vector<AutomationEntity> entities;
        if (!module)
            return entities;
        // Text that is not a UUID is skipped like an unknown id, so the result can be shorter than
        // the request: of three ids with the second one unknown, the first and third come back.
        for (const QString& text : ids)
            if (const auto id = shipmentID(text))
                if (const auto choice = module->commands().shipmentChoice(*id))
                    entities.push_back(entity(*choice));
        return entities;
    };
    // The detail holds the carrier and the number, so either finds a parcel on its way.
    type.matching = [suggested = type.suggested](const QString& text) {
        std::vector<AutomationEntity> found;
        // suggested() returns a fresh vector that lives until the loop ends, so its elements can
        // be moved out.
        for (AutomationEntity& candidate : suggested())
            if (AutomationCataloguing::titleContains(candidate.title, text)
                || AutomationCataloguing::titleContains(candidate.subtitle, text))
                found.push_back(std::move(candidate));
        return found;
    };
    // The same test that shipmentID() applies, so an id accepted here can also be parsed there.
    type.acceptsID = AutomationCataloguing::isUuid;
    return type;
}

// Runs `command` through the runner while the module is there; once it is gone nothing runs.
void run(const CommandRunner& runner, const QPointer<ShipmentsModule>& module, const AutomationReply& reply,
         std::function<HubCore::CommandOutcome(ShipmentsCommands& commands)> command)
{
    // The command gets its module from the runner as held and not from the guard. It returns its
    // outcome directly, so done is called within the same call.
    runner.run(
        module,
        [command = std::move(command)](ShipmentsModule& held, CommandReply done) { done(command(held.commands())); },
        reply.forOutcome());
}

} // namespace

void addShipmentsActions(AutomationCataloguing& catalogue, const CommandRunner& runner, ShipmentsModule& module)
{
    // One guard is made here and copied into each callback, so none of them keeps a plain
    // reference to the module.
    const QPointer<ShipmentsModule> guard(&module);
    catalogue.addOptionList(carrierOption());
    catalogue.addEntityType(shipmentEntity(guard));

    // Number and carrier are required, while the name may be left out.
    catalogue.addAction({
        .id = QStringLiteral("AddShipmentIntent"),
        .title = {"AddShipmentIntent", QT_TRANSLATE_NOOP("AddShipmentIntent", "Add Shipment")},
        .parameters =
            {
                AutomationParameter(QStringLiteral("number"),
                                    {"AddShipmentIntent", QT_TRANSLATE_NOOP("AddShipmentIntent", "Tracking Number")},
                                    AutomationParameterType::text)
                    .required(),
                AutomationParameter(QStringLiteral("carrier"),
                                    {"AddShipmentIntent", QT_TRANSLATE_NOOP("AddShipmentIntent", "Carrier")},
                                    AutomationParameterType::option)
                    .of(QString::fromLatin1(carrierOptionID))
                    .required(),
                AutomationParameter(QStringLiteral("name"),
                                    {"AddShipmentIntent", QT_TRANSLATE_NOOP("AddShipmentIntent", "Name")},
                                    AutomationParameterType::text),
            },
        .summary = {"AddShipmentIntent", QT_TRANSLATE_NOOP("AddShipmentIntent", "Track ${number} with ${carrier}")},
        .perform =
            [&runner, module = guard](const QVariantMap& parameters, AutomationReply reply) {
                // The values are copied out of the map, since the command handed to the runner
                // must not depend on a reference to the parameters.
                const QString number = parameters.value(QStringLiteral("number")).toString();
                // The catalogue has checked the carrier against the nine.
                const ShipmentCarrier carrier = HubCore::fromString<ShipmentCarrier>(
                                                    parameters.value(QStringLiteral("carrier")).toString())
                                                    .value_or(ShipmentCarrier::yurtici);
                // Stays empty when no name was given; addShipment then passes an empty string to
                // the store.
                std::optional<QString> name;
                if (parameters.contains(QStringLiteral("name")))
                    name = parameters.value(QStringLiteral("name")).toString();
                run(runner, module, reply, [number, carrier, name](ShipmentsCommands& commands) {
                    return commands.addShipment(number, carrier, name);
                });
            },
    });

    // The parcel is not required. Without one, locateShipment decides by the number of active
    // parcels: exactly one has its tracking page opened, and otherwise the answer is about the
    // list.
    catalogue.addAction({
        .id = QStringLiteral("WhereIsMyShipmentIntent"),
        .title = {"WhereIsMyShipmentIntent", QT_TRANSLATE_NOOP("WhereIsMyShipmentIntent", "Where Is My Shipment")},
        .parameters = {AutomationParameter(
                           QStringLiteral("shipment"),
                           {"WhereIsMyShipmentIntent", QT_TRANSLATE_NOOP("WhereIsMyShipmentIntent", "Shipment")},
                           AutomationParameterType::entity)
                           .of(QString::fromLatin1(shipmentEntityID))},
        .summary = {"WhereIsMyShipmentIntent", QT_TRANSLATE_NOOP("WhereIsMyShipmentIntent", "Where is ${shipment}")},
        .perform =
            [&runner, module = guard](const QVariantMap& parameters, AutomationReply reply) {
                // A saved id that no longer resolves still goes to the module, which says so.
                std::optional<QUuid> id;
                // A missing parameter and text that is not a UUID both leave the id unset, and so
                // both ask about the active parcels. A well-formed id of a parcel that is not
                // saved is answered as not found.
                if (parameters.contains(QStringLiteral("shipment")))
                    id = shipmentID(parameters.value(QStringLiteral("shipment")).toString());
                // Only the outcome goes to the reply. showsList can be dropped, because
                // locateShipment has by then asked for the island itself.
                run(runner, module, reply,
                    [id](ShipmentsCommands& commands) { return commands.locateShipment(id).outcome; });
            },
    });
}

} // namespace ModuleShipments
