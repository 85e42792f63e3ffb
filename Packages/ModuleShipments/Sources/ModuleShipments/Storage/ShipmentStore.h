#pragma once

#include <ModuleShipments/Models/Shipment.h>

#include <HubCore/Platform/Setting.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace ModuleShipments {

// The tracked parcels and the carrier last picked, kept in the defaults under
// "shipments.items" and "shipments.lastCarrier", read once at creation and written on every
// change. The only place that makes, revives, marks and removes records. Main thread only.
//
// A stored record that cannot be read is skipped and logged, and the others load; whatever was
// stored is copied to "<key>.unreadable" before the first write over it.
class ShipmentStore : public QObject {
    Q_OBJECT
public:
    struct Added {
        Shipment shipment;
        friend bool operator==(const Added&, const Added&) = default;
    };
    // The record that was there already, as it stands after a revival.
    struct AlreadyTracked {
        Shipment shipment;
        friend bool operator==(const AlreadyTracked&, const AlreadyTracked&) = default;
    };
    struct InvalidNumber {
        friend bool operator==(const InvalidNumber&, const InvalidNumber&) = default;
    };
    using AddResult = std::variant<Added, AlreadyTracked, InvalidNumber>;

    static QString itemsKey();
    static QString lastCarrierKey();

    // `defaults` must outlive the store.
    explicit ShipmentStore(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    // In stored order, the order records were added in.
    const QList<Shipment>& shipments() const { return m_shipments; }
    // Stores the list, also when it equals the current one; notifies only on a change.
    void setShipments(const QList<Shipment>& shipments);

    ShipmentCarrier lastCarrier() const { return m_lastCarrier; }
    // Stores the carrier, also when unchanged; notifies only on a change.
    void setLastCarrier(ShipmentCarrier carrier);

    // Not delivered, newest first; records added at the same moment keep their stored order.
    QList<Shipment> active() const;
    // Delivered, in the same order.
    QList<Shipment> delivered() const;
    std::optional<Shipment> shipment(const QUuid& id) const;

    // Takes the number as typed. The same number at the same carrier is tracked once: adding it
    // again revives a delivered record (now its date) and keeps its id and name.
    AddResult add(const QString& number, ShipmentCarrier carrier, const QString& name, const QDateTime& now);
    // Does nothing for an id that is not stored.
    void setDelivered(bool delivered, const QUuid& id);
    // Stores the list again even when no record had the id.
    void remove(const QUuid& id);

Q_SIGNALS:
    void shipmentsChanged();
    void lastCarrierChanged();

private:
    void readShipments();
    QList<Shipment> withDelivered(bool delivered) const;

    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<QByteArray> m_items;
    HubCore::Setting<ShipmentCarrier> m_lastCarrierSetting;
    QList<Shipment> m_shipments;
    ShipmentCarrier m_lastCarrier = ShipmentCarrier::yurtici;
};

} // namespace ModuleShipments
