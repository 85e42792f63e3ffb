#pragma once

#include <ModuleShipments/Models/TrackingPage.h>

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace ModuleShipments {

// The carriers whose tracking pages the module knows, in the order pickers list them. The
// names are the raw values kept in stored records.
enum class ShipmentCarrier { yurtici, aras, mng, ptt, surat, trendyolExpress, hepsijet, kolayGelsin, ups };

inline constexpr std::array<ShipmentCarrier, 9> allShipmentCarriers{
    ShipmentCarrier::yurtici,  ShipmentCarrier::aras,        ShipmentCarrier::mng,
    ShipmentCarrier::ptt,      ShipmentCarrier::surat,       ShipmentCarrier::trendyolExpress,
    ShipmentCarrier::hepsijet, ShipmentCarrier::kolayGelsin, ShipmentCarrier::ups,
};

// The stored name, from the table at the end.
using HubCore::toString;

// The carrier's own name, the same in every language.
QString displayName(ShipmentCarrier carrier);

// The host of the carrier's tracking site, fixed when the application was configured.
QString siteHost(ShipmentCarrier carrier);

// A host name and nothing else: dot-separated labels of letters, digits and inner hyphens.
bool isBareHostName(QStringView host);

// The carrier's page for a tracking number, always over HTTPS on the carrier's own site. None
// unless `trackingNumber` is a normalised number, so no text can lead the page elsewhere.
std::optional<TrackingPage> trackingPage(ShipmentCarrier carrier, const QString& trackingNumber);
// The same on a site given by the caller; none for a host that is not a bare host name.
std::optional<TrackingPage> trackingPage(ShipmentCarrier carrier, const QString& trackingNumber, const QString& host);

} // namespace ModuleShipments

template <>
struct HubCore::EnumNames<ModuleShipments::ShipmentCarrier> {
    static constexpr std::array<EnumName<ModuleShipments::ShipmentCarrier>, 9> table{{
        {ModuleShipments::ShipmentCarrier::yurtici, "yurtici"},
        {ModuleShipments::ShipmentCarrier::aras, "aras"},
        {ModuleShipments::ShipmentCarrier::mng, "mng"},
        {ModuleShipments::ShipmentCarrier::ptt, "ptt"},
        {ModuleShipments::ShipmentCarrier::surat, "surat"},
        {ModuleShipments::ShipmentCarrier::trendyolExpress, "trendyolExpress"},
        {ModuleShipments::ShipmentCarrier::hepsijet, "hepsijet"},
        {ModuleShipments::ShipmentCarrier::kolayGelsin, "kolayGelsin"},
        {ModuleShipments::ShipmentCarrier::ups, "ups"},
    }};
};
