/*
 * Builds the settings page once, in the constructor, and afterwards replaces only its shipment
 * rows. Buttons write to the store and leave the rows alone; the store's shipmentsChanged signal
 * then runs rebuildLists, which makes every row anew. The carrier picker and the store's last
 * carrier are bound in both directions. Adding reads the carrier from the store and not from the
 * picker, so that binding must hold for a number to go to the carrier shown.
 */
#include <ModuleShipments/Views/ShipmentSettingsView.h>

#include <ModuleShipments/Views/ShipmentForm.h>

#include <ModuleShipments/Models/ShipmentCarrier.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ModuleShipments {

namespace {

// Length cap for both text fields. QLineEdit cuts longer pasted text down to it, so the store gets
// at most 256 characters from either field.
constexpr int fieldLimit = 256;

// Empties a layout but keeps it for reuse. Each takeAt(0) moves the remaining items up, so index 0
// serves until it returns null. Only widgets placed directly in the layout are disposed of, which
// suits the two lists, as they hold nothing but row widgets.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A rebuild can run inside the clicked signal of a button in this very row, so
            // deleting the widget at once would destroy the sender during its own signal.
            // deleteLater waits for the event loop, and hiding keeps the old row off the screen
            // until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt gives up ownership of the item, and a widget's layout item does not own the
        // widget, so the two are freed separately.
        delete item;
    }
}

} // namespace

ShipmentSettingsView::ShipmentSettingsView(ShipmentTracker& tracker, std::function<void(const Shipment&)> track,
                                           QWidget* parent)
    : QWidget(parent)
    , m_tracker(tracker)
    , m_track(std::move(track))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);

    auto* addSection = new HubDesign::SettingsSection(tr("Add a Shipment"), {}, this);
    auto* form = new QWidget(addSection);
    auto* formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    m_number = new QLineEdit(form);
    m_number->setPlaceholderText(tr("Required"));
    m_number->setMaxLength(fieldLimit);
    m_carrier = new QComboBox(form);
    // Each entry carries the carrier's raw string as data. Lookups in both directions use that
    // string, so they do not depend on the displayed names.
    for (const ShipmentCarrier carrier : allShipmentCarriers)
        m_carrier->addItem(displayName(carrier), toString(carrier));
    m_name = new QLineEdit(form);
    m_name->setPlaceholderText(tr("Optional"));
    m_name->setMaxLength(fieldLimit);
    formLayout->addRow(tr("Tracking number"), m_number);
    formLayout->addRow(tr("Carrier"), m_carrier);
    formLayout->addRow(tr("Name"), m_name);
    addSection->addWidget(form);
    auto* line = new QWidget(addSection);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_rejection = new QLabel(tr("Enter the tracking number your carrier sent you."), line);
    m_rejection->setTextFormat(Qt::PlainText);
    QPalette red = m_rejection->palette();
    red.setColor(QPalette::WindowText, HubDesign::color(HubCore::HubStatus::critical));
    m_rejection->setPalette(red);
    m_rejection->hide();
    m_add = new QPushButton(tr("Add"), line);
    // Matches the empty number field; the textChanged handler enables it once there is something
    // to add.
    m_add->setEnabled(false);
    lineLayout->addWidget(m_rejection);
    lineLayout->addStretch(1);
    lineLayout->addWidget(m_add);
    addSection->addWidget(line);
    m_layout->addWidget(addSection);

    m_onTheWay = new HubDesign::SettingsSection(
        tr("On the Way"),
        tr("Tracking numbers stay on this computer. Nothing is sent anywhere until you open a carrier's tracking page. "
           "Some carriers ask for a security code on that page; for those the number is copied, ready to paste."),
        this);
    m_noneOnTheWay = new QLabel(tr("No shipments on the way."), m_onTheWay);
    m_noneOnTheWay->setTextFormat(Qt::PlainText);
    QPalette secondary = m_noneOnTheWay->palette();
    secondary.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette()));
    m_noneOnTheWay->setPalette(secondary);
    m_onTheWay->addWidget(m_noneOnTheWay);
    m_onTheWayList = new QWidget(m_onTheWay);
    auto* listLayout = new QVBoxLayout(m_onTheWayList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_onTheWay->addWidget(m_onTheWayList);
    m_layout->addWidget(m_onTheWay);

    // Store to picker. The blocker keeps setCurrentIndex from sending the same carrier straight
    // back to the store. findData gives -1 when no entry matches, and the picker then stays as it
    // is.
    auto syncCarrier = [this] {
        const int index = m_carrier->findData(toString(m_tracker.store().lastCarrier()));
        if (index >= 0 && index != m_carrier->currentIndex()) {
            const QSignalBlocker blocker(m_carrier);
            m_carrier->setCurrentIndex(index);
        }
    };
    syncCarrier();
    connect(&tracker.store(), &ShipmentStore::lastCarrierChanged, this, syncCarrier);
    // Picker to store. This is connected only after the entries are in and synced: a combo box
    // selects its first entry as soon as it is added, and that would overwrite the remembered
    // carrier. Data that names no known carrier changes nothing.
    connect(m_carrier, &QComboBox::currentIndexChanged, this, [this] {
        if (const auto carrier = HubCore::fromString<ShipmentCarrier>(m_carrier->currentData().toString()))
            m_tracker.store().setLastCarrier(*carrier);
    });
    // Any edit withdraws the rejection. The clear() after a successful add comes through here as
    // well, which disables the button again.
    connect(m_number, &QLineEdit::textChanged, this, [this] {
        setRejected(false);
        m_add->setEnabled(hasNumber());
    });
    connect(m_number, &QLineEdit::returnPressed, this, &ShipmentSettingsView::add);
    connect(m_name, &QLineEdit::returnPressed, this, &ShipmentSettingsView::add);
    connect(m_add, &QPushButton::clicked, this, &ShipmentSettingsView::add);
    connect(&tracker.store(), &ShipmentStore::shipmentsChanged, this, &ShipmentSettingsView::rebuildLists);
    // The first fill is done by hand, because shipments the store already holds cause no signal.
    rebuildLists();
}

bool ShipmentSettingsView::hasNumber() const { return !ShipmentForm::isBlank(m_number->text()); }

void ShipmentSettingsView::add()
{
    // Return in either field gets here even while the Add button is disabled, so the check is
    // needed again.
    if (!hasNumber())
        return;
    if (!ShipmentForm::add(m_tracker, m_number->text(), m_name->text())) {
        // The fields keep their text, so the user can correct the number instead of typing it
        // again.
        setRejected(true);
        return;
    }
    m_number->clear();
    m_name->clear();
}

// The flag is kept beside the label because a label's isVisible() is also false while the page
// itself is not shown.
void ShipmentSettingsView::setRejected(bool rejected)
{
    m_numberIsRejected = rejected;
    m_rejection->setVisible(rejected);
}

// Builds one row without placing it; the caller adds row.widget to its layout. The labels and
// buttons are children of that widget and go away with it, so the pointers in a Row must not be
// used after the next rebuild.
ShipmentSettingsView::Row ShipmentSettingsView::makeRow(const Shipment& shipment, QWidget* parent, bool delivered)
{
    Row row;
    row.shipment = shipment;
    row.widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row.title = new QLabel(shipment.title(), row.widget);
    // Without this QLabel guesses the format and could render a title that looks like markup.
    row.title->setTextFormat(Qt::PlainText);
    row.subtitle = new QLabel(shipment.subtitle(), row.widget);
    row.subtitle->setTextFormat(Qt::PlainText);
    row.subtitle->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The common Linux UI fonts draw tabular digits by default.
    row.subtitle->setFont(HubDesign::SystemTextStyle::caption());
    QPalette secondary = row.subtitle->palette();
    secondary.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette()));
    row.subtitle->setPalette(secondary);
    for (QLabel* label : {row.title, row.subtitle}) {
        // An ignored width hint keeps a long title or subtitle from widening the page. The texts
        // take whatever width the buttons leave, through the stretch of 1 below.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    layout->addLayout(texts, 1);
    // The handlers run long after the shipment reference has ended, so they capture copies: the id
    // where the store finds the record, the whole shipment for Track.
    const QUuid id = shipment.id;
    if (delivered) {
        auto* again = new QPushButton(tr("Track Again"), row.widget);
        connect(again, &QPushButton::clicked, this, [this, id] { m_tracker.store().setDelivered(false, id); });
        row.actions << again;
    } else {
        auto* trackButton = new QPushButton(tr("Track"), row.widget);
        // An empty callback is allowed; the button then does nothing.
        connect(trackButton, &QPushButton::clicked, this, [this, shipment] {
            if (m_track)
                m_track(shipment);
        });
        auto* deliveredButton = new QPushButton(tr("Delivered"), row.widget);
        connect(deliveredButton, &QPushButton::clicked, this, [this, id] { m_tracker.store().setDelivered(true, id); });
        row.actions << trackButton << deliveredButton;
    }
    for (QPushButton* button : std::as_const(row.actions))
        layout->addWidget(button);
    row.remove = new QPushButton(HubDesign::SystemSymbol::text(u"minus.circle"), row.widget);
    row.remove->setFont(HubDesign::SystemSymbol::font(HubDesign::SystemTextStyle::body().pointSizeF() * 1.4));
    row.remove->setFlat(true);
    // The button shows just a symbol, so assistive tools need a spoken name, and the title tells
    // one row's button from the next.
    row.remove->setAccessibleName(tr("Remove %1").arg(shipment.title()));
    QPalette destructive = row.remove->palette();
    destructive.setColor(QPalette::ButtonText, HubDesign::color(HubCore::HubStatus::critical));
    row.remove->setPalette(destructive);
    connect(row.remove, &QPushButton::clicked, this, [this, id] { m_tracker.store().remove(id); });
    layout->addWidget(row.remove);
    return row;
}

// Takes both lists from the store before touching any widget, then builds all rows again without
// matching them to the old ones. When a parcel is marked delivered, its row leaves the first list
// and a new one with Track Again appears in the second.
void ShipmentSettingsView::rebuildLists()
{
    const ShipmentStore& store = m_tracker.store();
    const QList<Shipment> active = store.active();
    const QList<Shipment> delivered = store.delivered();

    clearLayout(m_onTheWayList->layout());
    m_activeRows.clear();
    for (const Shipment& shipment : active) {
        Row row = makeRow(shipment, m_onTheWayList, false);
        m_onTheWayList->layout()->addWidget(row.widget);
        m_activeRows << row;
    }
    // Exactly one of the two shows: the note for an empty list, or the list.
    m_noneOnTheWay->setVisible(active.isEmpty());
    m_onTheWayList->setVisible(!active.isEmpty());

    m_deliveredRows.clear();
    if (delivered.isEmpty()) {
        // The pointer is cleared at once although the section is deleted later. deliveredSection()
        // is then null straight away, and the next delivered parcel gets a new section instead of
        // the dying one.
        if (m_delivered) {
            m_delivered->hide();
            m_delivered->deleteLater();
            m_delivered = nullptr;
        }
        return;
    }
    if (!m_delivered) {
        m_delivered = new HubDesign::SettingsSection(tr("Delivered"), {}, this);
        auto* list = new QWidget(m_delivered);
        list->setObjectName(QStringLiteral("deliveredList"));
        auto* layout = new QVBoxLayout(list);
        layout->setContentsMargins(0, 0, 0, 0);
        m_delivered->addWidget(list);
        m_layout->addWidget(m_delivered);
    }
    // The list widget has no member of its own, so it is found by the object name set above. In a
    // section just made its layout is still empty and clearLayout does nothing.
    auto* list = m_delivered->findChild<QWidget*>(QStringLiteral("deliveredList"));
    clearLayout(list->layout());
    for (const Shipment& shipment : delivered) {
        Row row = makeRow(shipment, list, true);
        list->layout()->addWidget(row.widget);
        m_deliveredRows << row;
    }
}

} // namespace ModuleShipments
