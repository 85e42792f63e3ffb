#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;

namespace HubDesign {
class PillButton;
}

namespace ModuleShipments {

class ShipmentTracker;
class ShipmentCarrierMenu;

// The one-line add form at the top of the island's shipments page: number, optional name, the
// remembered carrier and Add. The store decides what a tracking number is; the bar only asks it.
class ShipmentAddBar : public QWidget {
    Q_OBJECT
public:
    // `tracker` must outlive the bar.
    explicit ShipmentAddBar(ShipmentTracker& tracker, QWidget* parent = nullptr);

    // Whether the number field holds more than spaces and tabs.
    bool hasNumber() const;
    bool numberIsRejected() const { return m_numberIsRejected; }
    void add();

    QLineEdit* numberField() const { return m_number; }
    QLineEdit* nameField() const { return m_name; }
    ShipmentCarrierMenu* carrierMenu() const { return m_carrierMenu; }
    HubDesign::PillButton* addButton() const { return m_add; }
    QLabel* rejectionLine() const { return m_rejection; }
    QList<QLabel*> fieldSymbols() const { return m_symbols; }

private:
    void setRejected(bool rejected);
    void syncAddButton();
    void applyColors();

    ShipmentTracker& m_tracker;
    QLineEdit* m_number;
    QLineEdit* m_name;
    ShipmentCarrierMenu* m_carrierMenu;
    HubDesign::PillButton* m_add;
    QLabel* m_rejection;
    QList<QLabel*> m_symbols;
    bool m_numberIsRejected = false;
};

// The face of the carrier menu: the remembered carrier's name and a chevron on a rounded
// surface; a click opens the nine carriers, and choosing one only changes the remembered carrier.
class ShipmentCarrierMenu : public QWidget {
    Q_OBJECT
public:
    explicit ShipmentCarrierMenu(ShipmentTracker& tracker, QWidget* parent = nullptr);

    QString currentTitle() const;
    QColor chevronColor() const;
    // The menu as it opens, for a caller that wants to choose without a click.
    QMenu* makeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openMenu();

    ShipmentTracker& m_tracker;
};

} // namespace ModuleShipments
