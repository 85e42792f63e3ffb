/*
 * Adds the actions that save a parcel and tell where one is, with the carrier list and the parcel
 * entity they depend on. Parcels are known outside by the text of their UUID, which is parsed back
 * before the module is asked. Entity lookups read the module directly, on or off, and return at
 * once. The actions go through CommandSupport instead, so they are refused while the module is off
 * and may wait for it to start; once running, the module answers them in the same call.
 */
#include <App/Intents/ShipmentActions.h>

#include <App/Intents/CommandSupport.h>

#include <ModuleShipments/ShipmentsModule.h>

#include <QCoreApplication>
#include <QUuid>

namespace Brimvale {

namespace {

using ModuleShipments::ShipmentCarrier;
using ModuleShipments::ShipmentChoice;
using ModuleShipments::ShipmentsModule;

// Shared by the list and the "carrier" parameter, which finds its cases by this id.
constexpr auto carrierOptionID = "CarrierOption";
// Shared in the same way by the parcel entity type and the "shipment" parameter.
constexpr auto shipmentEntityID = "ShipmentEntity";

// The carriers' own names, the same in every language, so none is marked for translation.
AutomationOptionList carrierOption()
{
    AutomationOptionList list{QString::fromLatin1(carrierOptionID),
                              {"CarrierOption", QT_TRANSLATE_NOOP("CarrierOption", "Carrier")},
                              {}};
    // The cases are listed in this order. A new carrier needs a row here to be selectable.
    static const struct {
        ShipmentCarrier carrier;
        const char* title;
    } carriers[] = {
        {ShipmentCarrier::yurtici, "Yurtiçi Kargo"}, {ShipmentCarrier::aras, "Aras Kargo"},
        {ShipmentCarrier::mng, "DHL eCommerce (MNG)"}, {ShipmentCarrier::ptt, "PTT Kargo"},
        {ShipmentCarrier::surat, "Sürat Kargo"},     {ShipmentCarrier::trendyolExpress, "Trendyol Express"},
        {ShipmentCarrier::hepsijet, "HepsiJET"},     {ShipmentCarrier::kolayGelsin, "Kolay Gelsin"},
        {ShipmentCarrier::ups, "UPS"},
    };
    // The raw value comes from toString and is read back with fromString when a parcel is added,
    // so the two must stay inverse. The null context takes the place of a translation context, as
    // these titles have none.
    for (const auto& [carrier, title] : carriers)
        list.cases.push_back({ModuleShipments::toString(carrier), {nullptr, title}});
    return list;
}

// QUuid writes lower-case digits, so the text is raised to upper case to give each parcel one
// fixed spelling of 36 characters without braces. The detail goes into the subtitle, where the
// search looks for it.
AutomationEntity entity(const ShipmentChoice& choice)
{
    return {choice.id.toString(QUuid::WithoutBraces).toUpper(), choice.title, choice.detail};
}

// QUuid::fromString returns a null UUID for malformed text instead of failing. Testing the form
// first turns such text into nullopt, so it is not taken for an id.
std::optional<QUuid> shipmentID(const QString& text)
{
    if (!AutomationCatalogue::isUuid(text))
        return std::nullopt;
    return QUuid::fromString(text);
}

// Each function holds a copy of the support and looks the module up when it is called, so the type
// can be registered before the module is available.
AutomationEntityType shipmentEntity(const NotchKit::AppServices& services)
{
    const CommandSupport support(services);
    AutomationEntityType type;
    type.id = QString::fromLatin1(shipmentEntityID);
    type.typeName = {"ShipmentEntity", QT_TRANSLATE_NOOP("ShipmentEntity", "Shipment")};
    // Must be assigned before the matching function below, which copies it. An empty std::function
    // would be copied without complaint and throw when called.
    type.suggested = [support] {
        std::vector<AutomationEntity> entities;
        if (const ShipmentsModule* module = support.module<ShipmentsModule>())
            for (const ShipmentChoice& choice : module->shipmentChoices())
                entities.push_back(entity(choice));
        return entities;
    };
    // Delivered parcels too, in the order asked; ids of parcels no longer saved are left out.
    type.entities = [support](const QStringList& ids) {
        std::vector<AutomationEntity> entities;
        const ShipmentsModule* module = support.module<ShipmentsModule>();
        if (!module)
            return entities;
        // Text that is no UUID is skipped without notice, so the result can be shorter than the
        // ids. An id given twice gives two entities.
        for (const QString& text : ids)
            if (const auto id = shipmentID(text))
                if (const auto choice = module->shipmentChoice(*id))
                    entities.push_back(entity(*choice));
        return entities;
    };
    // The detail holds the carrier and the number, so either finds a parcel on its way.
    type.matching = [suggested = type.suggested](const QString& text) {
        std::vector<AutomationEntity> found;
        // The list is a temporary that lives until the loop ends and belongs to no one else, so
        // matches can be moved out of it. Without the module it is empty and nothing matches.
        for (AutomationEntity& candidate : suggested())
            if (AutomationCatalogue::titleContains(candidate.title, text)
                || AutomationCatalogue::titleContains(candidate.subtitle, text))
                found.push_back(std::move(candidate));
        return found;
    };
    // Tests the form alone. The id of a deleted parcel is still accepted, so the action runs and
    // the module gets to answer for it.
    type.acceptsID = AutomationCatalogue::isUuid;
    return type;
}

} // namespace

void addShipmentActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    // The list and the entity type are registered ahead of the actions whose parameters name them
    // by id.
    catalogue.addOptionList(carrierOption());
    catalogue.addEntityType(shipmentEntity(services));
    const CommandSupport support(services);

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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // Passed on exactly as entered, with no trimming or checking at this point.
                const QString number = parameters.value(QStringLiteral("number")).toString();
                // The catalogue has checked the carrier against the nine.
                const ShipmentCarrier carrier =
                    HubCore::fromString<ModuleShipments::ShipmentCarrier>(parameters.value(QStringLiteral("carrier")).toString())
                        .value_or(ShipmentCarrier::yurtici);
                // A name that was not given stays nullopt, while one given as empty text reaches
                // the module as an empty string.
                std::optional<QString> name;
                if (parameters.contains(QStringLiteral("name")))
                    name = parameters.value(QStringLiteral("name")).toString();
                // The values are captured by copy because a module still starting runs this later.
                // addShipment returns its outcome directly, so the reply follows in the same call.
                support.run<ShipmentsModule>(
                    [number, carrier, name](ShipmentsModule& module, CommandReply done) {
                        done(module.addShipment(number, carrier, name));
                    },
                    reply.forOutcome());
            },
    });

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
            [support](const QVariantMap& parameters, AutomationReply reply) {
                // A saved id that no longer resolves still goes to the module, which says so.
                std::optional<QUuid> id;
                // Without a choice the id stays nullopt, and text that is no UUID ends up the same
                // way. A well-formed id is passed on whether or not the parcel still exists.
                if (parameters.contains(QStringLiteral("shipment")))
                    id = shipmentID(parameters.value(QStringLiteral("shipment")).toString());
                // The lookup's result is a structure, and just its outcome is used for the reply.
                support.run<ShipmentsModule>(
                    [id](ShipmentsModule& module, CommandReply done) { done(module.locateShipment(id).outcome); },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
