#pragma once

#include <ModuleShipments/Models/Shipment.h>

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace HubDesign {
class SettingsSection;
}

namespace ModuleShipments {

class ShipmentTracker;

// The shipments part of the settings window: the add form in standard controls, the parcels on
// their way with Track, Delivered and remove, and the delivered ones with Track Again.
class ShipmentSettingsView : public QWidget {
    Q_OBJECT
public:
    // One listed parcel and its buttons, for tests and accessibility checks.
    struct Row {
        Shipment shipment;
        QWidget* widget = nullptr;
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        // Track and Delivered on the way; Track Again when delivered.
        QList<QPushButton*> actions;
        QPushButton* remove = nullptr;
    };

    // `tracker` must outlive the page.
    ShipmentSettingsView(ShipmentTracker& tracker, std::function<void(const Shipment&)> track,
                         QWidget* parent = nullptr);

    bool hasNumber() const;
    bool numberIsRejected() const { return m_numberIsRejected; }
    void add();

    QLineEdit* numberField() const { return m_number; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* carrierPicker() const { return m_carrier; }
    QPushButton* addButton() const { return m_add; }
    QLabel* rejectionLine() const { return m_rejection; }
    HubDesign::SettingsSection* onTheWaySection() const { return m_onTheWay; }
    // Null while nothing is delivered.
    HubDesign::SettingsSection* deliveredSection() const { return m_delivered; }
    QLabel* noneOnTheWayLabel() const { return m_noneOnTheWay; }
    const QList<Row>& onTheWayRows() const { return m_activeRows; }
    const QList<Row>& deliveredRows() const { return m_deliveredRows; }

private:
    void rebuildLists();
    Row makeRow(const Shipment& shipment, QWidget* parent, bool delivered);
    void setRejected(bool rejected);

    ShipmentTracker& m_tracker;
    std::function<void(const Shipment&)> m_track;
    QVBoxLayout* m_layout;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QComboBox* m_carrier;
    QPushButton* m_add;
    QLabel* m_rejection;
    HubDesign::SettingsSection* m_onTheWay;
    QWidget* m_onTheWayList;
    QLabel* m_noneOnTheWay;
    HubDesign::SettingsSection* m_delivered = nullptr;
    QList<Row> m_activeRows;
    QList<Row> m_deliveredRows;
    bool m_numberIsRejected = false;
};

} // namespace ModuleShipments
