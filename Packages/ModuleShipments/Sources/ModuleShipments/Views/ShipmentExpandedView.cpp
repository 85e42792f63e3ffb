/*
 * Lays out the page of parcels that are not delivered and keeps it in step with the store. The
 * rows change nothing on the page themselves: Delivered writes to the store, whose
 * shipmentsChanged signal leads to rebuild, which compares the active records with the rows shown
 * and keeps, replaces, adds or discards rows. Track is passed to the action given by the page's
 * owner, and copying goes through the tracker's environment. A row may be dropped in the middle of
 * its own click, so removed widgets are deleted later, not at once.
 */
#include <ModuleShipments/Views/ShipmentExpandedView.h>

#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>
#include <ModuleShipments/Views/ShipmentAddBar.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchRow.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ModuleShipments {

namespace {

// Also the side of the copy button, so tile and button match in size.
constexpr int tileSide = 30;
constexpr double tileRadius = HubDesign::HubRadius::appIcon;

// The shipping-box tile, drawn on the elevated surface.
class IconTile final : public QLabel {
public:
    explicit IconTile(QWidget* parent) : QLabel(parent)
    {
        setFixedSize(tileSide, tileSide);
        setAlignment(Qt::AlignCenter);
        QFont font = HubDesign::SystemSymbol::font(14);
        setFont(font);
        setText(HubDesign::SystemSymbol::text(u"shippingbox"));
        HubDesign::hideFromAccessibility(this);
    }

protected:
    // The tile is filled first and the label then draws its symbol on top. The inner block ends
    // this painter before QLabel opens its own on the same widget.
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), tileRadius, tileRadius);
            painter.fillPath(path, HubDesign::HubColor::Notch::surfaceElevated());
        }
        QLabel::paintEvent(event);
    }
};

// WindowText is the palette role a QLabel draws its text with.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Taken out of the page at once, deleted once the current event (perhaps its own click) is over.
void discard(QWidget* widget)
{
    // Null is accepted, so callers need not test a pointer that may have cleared itself.
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

ShipmentCopyButton::ShipmentCopyButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, but a click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QCoreApplication::translate("ShipmentRow", "Copy tracking number"));
    // The colour is looked up on each paint, so a change of contrast needs just a repaint.
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

void ShipmentCopyButton::setJustCopied(bool justCopied)
{
    if (m_justCopied == justCopied)
        return;
    m_justCopied = justCopied;
    update();
}

QString ShipmentCopyButton::symbolName() const
{
    return m_justCopied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

QColor ShipmentCopyButton::symbolColor() const
{
    return HubDesign::HubColor::Notch::textSecondary(HubDesign::IslandEnvironment::increasesContrast(this));
}

QSize ShipmentCopyButton::sizeHint() const { return {tileSide, tileSide}; }

void ShipmentCopyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pixelSize = QFontInfo(HubDesign::HubFont::cardBody()).pixelSize();
    HubDesign::SystemSymbol::paint(painter, QRectF(rect()), symbolName(), pixelSize, symbolColor());
}

// The row keeps its own copy of the record and has no way to update it. When the record changes,
// ShipmentExpandedView::rebuild puts a new row in its place.
ShipmentRow::ShipmentRow(const Shipment& shipment, ShipmentTracker& tracker, TrackAction track,
                         HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_shipment(shipment)
    , m_tracker(tracker)
    , m_scheduler(scheduler)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* row = new HubDesign::NotchRow(this);
    outer->addWidget(row);

    m_icon = new IconTile(row);
    row->addWidget(m_icon);

    auto* texts = new QWidget(row);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    // Both lines are the user's own data, shown as typed.
    m_title = new HubDesign::OneLineText(shipment.title(), texts);
    m_title->setFont(HubDesign::HubFont::cardBody());
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    m_subtitle = new HubDesign::OneLineText(shipment.subtitle(), texts);
    m_subtitle->setFont(HubDesign::HubFont::metricLabel());
    // Cutting the middle keeps both the start and the end of the line readable.
    m_subtitle->setElideMode(Qt::ElideMiddle);
    for (HubDesign::OneLineText* text : {m_title, m_subtitle}) {
        // Ignored lets the layout disregard the text's length, so a long title is shortened
        // instead of pushing the buttons out of the row.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(text);
    }
    texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(texts);
    row->contentLayout()->setStretchFactor(texts, 1);
    row->contentLayout()->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));

    m_copy = new ShipmentCopyButton(row);
    connect(m_copy, &QAbstractButton::clicked, this, &ShipmentRow::copyNumber);
    row->addWidget(m_copy);
    m_track = new HubDesign::PillButton(
        HubDesign::PillButton::Kind::accent, QCoreApplication::translate("ShipmentRow", "Track"), std::nullopt,
        [this, track = std::move(track)] {
            // Calling an empty std::function throws, so a row without an action does nothing here.
            // copyNumber makes the same test.
            if (track)
                track(m_shipment);
        },
        row);
    row->addWidget(m_track);
    // When the store signals the change, rebuild runs inside this click and discards this very
    // row, so nothing here may count on the row still being on the page after the call.
    m_delivered = new HubDesign::PillButton(
        HubDesign::PillButton::Kind::neutral, QCoreApplication::translate("ShipmentRow", "Delivered"),
        QStringLiteral("checkmark"), [this] { m_tracker.store().setDelivered(true, m_shipment.id); }, row);
    row->addWidget(m_delivered);

    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    applyColors();
}

void ShipmentRow::copyNumber()
{
    if (m_tracker.environment().copy)
        m_tracker.environment().copy(m_shipment.trackingNumber);
    // A second copy while the check mark shows does not keep it longer.
    if (m_copy->justCopied())
        return;
    // With copies at 0 s and 1 s, both reach the clipboard, but just the first starts the timer,
    // so the mark goes at 1.5 s. A copy after that shows it again.
    m_copy->setJustCopied(true);
    m_copiedReset = m_scheduler.after(copiedSeconds, [this] { m_copy->setJustCopied(false); });
}

// The title is missing here because its colour does not depend on the contrast; it is set once in
// the constructor.
void ShipmentRow::applyColors()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    setTextColor(m_icon, HubDesign::HubColor::Notch::textSecondary(contrast));
    m_subtitle->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));
}

// The action is kept because each row built later gets its own copy of it. The add bar goes into
// the layout first and holds index 0, which rebuild counts on when it places the rows.
ShipmentExpandedView::ShipmentExpandedView(ShipmentTracker& tracker, TrackAction track, HubCore::Scheduler& scheduler,
                                           QWidget* parent)
    : QWidget(parent)
    , m_tracker(tracker)
    , m_track(std::move(track))
    , m_scheduler(scheduler)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_addBar = new ShipmentAddBar(tracker, this);
    m_layout->addWidget(m_addBar);
    m_listChange = new HubDesign::ListChangeAnimation(this, m_layout);
    connect(&tracker.store(), &ShipmentStore::shipmentsChanged, this, &ShipmentExpandedView::rebuild);
    // Fills the page for the first time; it is not visible yet, so nothing animates.
    rebuild();
}

QList<ShipmentRow*> ShipmentExpandedView::rows() const
{
    // The pointers clear themselves when a row is destroyed elsewhere, so empty ones are passed
    // over.
    QList<ShipmentRow*> rows;
    for (const auto& row : m_rows)
        if (row)
            rows << row;
    return rows;
}

// Matches rows to records by id. With A, B and C shown and D, A and C now active, D gets a new
// row, A and C keep theirs if their records are equal, and B is discarded. The ids differ, so a
// visible page animates, with D as the arrival.
void ShipmentExpandedView::rebuild()
{
    const QList<Shipment> active = m_tracker.store().active();
    QList<QUuid> ids;
    for (const Shipment& shipment : active)
        ids << shipment.id;
    // Ids and height are taken before anything moves, since both describe the old page. A record
    // edited in place leaves the ids equal, so its row is replaced without animation.
    const bool animates = ids != m_shownIDs && isVisible();
    const int fromHeight = height();
    m_shownIDs = ids;

    // A row whose parcel did not change stays, so its copied check mark survives other changes.
    QHash<QUuid, ShipmentRow*> kept;
    for (const auto& row : std::as_const(m_rows))
        if (row)
            kept.insert(row->shipment().id, row);
    QList<QPointer<ShipmentRow>> rows;
    QList<QWidget*> arrived;
    for (const Shipment& shipment : active) {
        // take() also removes the entry, so what is left in the hash after the loop are the rows
        // whose parcels are no longer active. An unknown id gives null, and a row is built.
        ShipmentRow* row = kept.take(shipment.id);
        if (row && !(row->shipment() == shipment)) {
            discard(row);
            row = nullptr;
        }
        if (!row) {
            row = new ShipmentRow(shipment, m_tracker, m_track, m_scheduler, this);
            arrived << row;
        }
        rows << row;
    }
    for (ShipmentRow* gone : std::as_const(kept))
        discard(gone);
    m_rows = rows;

    // The empty state is made once and reused while the list stays empty, so repeated rebuilds do
    // not stack copies.
    if (active.isEmpty() && !m_emptyState) {
        m_emptyState = new HubDesign::NotchEmptyState(
            QStringLiteral("shippingbox"), QCoreApplication::translate("ShipmentExpandedView", "No shipments yet"),
            QCoreApplication::translate(
                "ShipmentExpandedView",
                "Add a tracking number above. One click then opens its status on the carrier's site."),
            this);
        m_layout->addWidget(m_emptyState);
    } else if (!active.isEmpty() && m_emptyState) {
        // The deletion happens later, so the pointer would not clear by itself yet; it is reset by
        // hand so that a rebuild before then does not take the old widget for a live one.
        discard(m_emptyState);
        m_emptyState = nullptr;
    }
    // The rows in the store's order, newest first, under the add bar.
    for (const auto& row : std::as_const(m_rows))
        m_layout->removeWidget(row);
    // With all rows taken out of the layout first, three rows land at 1, 2 and 3 below the add bar
    // at 0, whatever their earlier order. Kept rows are moved, not rebuilt.
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        m_layout->insertWidget(static_cast<int>(index) + 1, m_rows[index]);
    // Played last, when the layout already holds the new order; it gets the old height and the
    // rows built in this pass, including replacements.
    if (animates)
        m_listChange->play(fromHeight, arrived);
}

} // namespace ModuleShipments
