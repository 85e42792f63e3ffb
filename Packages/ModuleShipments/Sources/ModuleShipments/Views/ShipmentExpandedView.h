#pragma once

#include <ModuleShipments/Models/Shipment.h>

#include <HubDesign/Components/NotchEmptyState.h>

#include <HubCore/Platform/Scheduler.h>

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace HubDesign {
class ListChangeAnimation;
class NotchEmptyState;
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleShipments {

class ShipmentAddBar;
class ShipmentTracker;

using TrackAction = std::function<void(const Shipment& shipment)>;

// The row's copy button: one symbol, a check mark for a moment after each copy.
class ShipmentCopyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ShipmentCopyButton(QWidget* parent = nullptr);

    void setJustCopied(bool justCopied);
    bool justCopied() const { return m_justCopied; }
    QString symbolName() const;
    QColor symbolColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_justCopied = false;
};

// One parcel on its way: tile, title and number, then copy, Track and Delivered.
class ShipmentRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double copiedSeconds = 1.5;

    // `tracker` and `scheduler` must outlive the row.
    ShipmentRow(const Shipment& shipment, ShipmentTracker& tracker, TrackAction track, HubCore::Scheduler& scheduler,
                QWidget* parent = nullptr);

    const Shipment& shipment() const { return m_shipment; }
    QLabel* iconTile() const { return m_icon; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* subtitleText() const { return m_subtitle; }
    ShipmentCopyButton* copyButton() const { return m_copy; }
    HubDesign::PillButton* trackButton() const { return m_track; }
    HubDesign::PillButton* deliveredButton() const { return m_delivered; }

private:
    void copyNumber();
    void applyColors();

    Shipment m_shipment;
    ShipmentTracker& m_tracker;
    HubCore::Scheduler& m_scheduler;
    QLabel* m_icon;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_subtitle;
    ShipmentCopyButton* m_copy;
    HubDesign::PillButton* m_track;
    HubDesign::PillButton* m_delivered;
    HubCore::ScheduledTask m_copiedReset;
};

// The shipments page of the open island: the add bar above the parcels on their way, or an
// empty state that says what to do. Delivered parcels live on the settings page.
class ShipmentExpandedView : public QWidget {
    Q_OBJECT
public:
    // `tracker` and `scheduler` must outlive the page.
    ShipmentExpandedView(ShipmentTracker& tracker, TrackAction track, HubCore::Scheduler& scheduler,
                         QWidget* parent = nullptr);

    ShipmentAddBar* addBar() const { return m_addBar; }
    // Null while parcels are listed.
    HubDesign::NotchEmptyState* emptyState() const { return m_emptyState; }
    QList<ShipmentRow*> rows() const;
    HubDesign::ListChangeAnimation* listChange() const { return m_listChange; }

private:
    void rebuild();

    ShipmentTracker& m_tracker;
    TrackAction m_track;
    HubCore::Scheduler& m_scheduler;
    QVBoxLayout* m_layout;
    ShipmentAddBar* m_addBar;
    QPointer<HubDesign::NotchEmptyState> m_emptyState;
    QList<QPointer<ShipmentRow>> m_rows;
    QList<QUuid> m_shownIDs;
    HubDesign::ListChangeAnimation* m_listChange;
};

} // namespace ModuleShipments
