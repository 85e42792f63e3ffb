/*
 * Draws one strip item, in the row or the tray, around a content child, and turns mouse, drag and
 * menu input into calls on the model. Selection, drag, drop target and module state are read from
 * the model each time; only hover and the press point are kept here. The model's, registry's and
 * status's signals all lead to refresh(), which derives fading, tooltip, ring and plate anew.
 * Layout edits go the other way, through the model, so what the widget shows follows from the
 * signals rather than from the edit itself.
 */
#include <App/Settings/StripEditor/StripEditorItem.h>

#include <App/Settings/StripEditor/StripAnimatedValue.h>
#include <App/Settings/StripEditor/StripEditorItemContent.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripItemAccessibility.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Brimvale {

namespace {

// Whole pixels, since widget geometry is integral. sizeHint() adds this margin and contentRect()
// takes it off, so both must use the same value for the content to get exactly its natural size.
constexpr int inset = int(HubDesign::HubSize::stripEditorItemInset);
constexpr double radius = HubDesign::HubRadius::stripEditorItem;
constexpr double stroke = HubDesign::HubSize::stripEditorSelectionStroke;
const QColor plateColor(44, 44, 46);

} // namespace

// The initialisers rely on member order: isSelected() reads m_item and m_model, both set before
// m_ring. An item built while selected therefore starts with its ring at 1 instead of fading it
// in. Row items get their form from the model, while tray items pass none and follow the settings.
StripEditorItem::StripEditorItem(NotchKit::IslandStripItem item, StripEditorModel& model, Placement placement,
                                 std::function<void()> select, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_model(model)
    , m_placement(placement)
    , m_select(std::move(select))
    , m_content(new StripEditorItemContent(
          m_item, model, placement == Placement::row ? std::optional(model.rowOptions(m_item)) : std::nullopt, this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_plate(new StripAnimatedValue(0, this))
    , m_ring(new StripAnimatedValue(isSelected() ? 1 : 0, this))
{
    StripItemAccessibility::install();
    // Moves now arrive with no button held too, so mouseMoveEvent() has to check the buttons
    // itself.
    setMouseTracking(true);
    // The effect sits on the content alone, so the plate and ring painted by this widget keep
    // their full strength while the item is faded.
    m_content->setGraphicsEffect(m_opacity);
    // The item only reports its new size hint here; its own resize is left to whoever lays it out.
    connect(m_content, &StripEditorItemContent::contentResized, this, [this] {
        updateGeometry();
        Q_EMIT sizeChanged();
    });
    for (auto signal : {&StripEditorModel::selectionChanged, &StripEditorModel::dragChanged,
                        &StripEditorModel::dropTargetChanged, &StripEditorModel::fitChanged})
        connect(&model, signal, this, &StripEditorItem::refresh);
    connect(&model.registry(), &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, &StripEditorItem::refresh);
    connect(&model.status(), &NotchKit::IslandStatus::changed, this, &StripEditorItem::refresh);
    for (StripAnimatedValue* value : {m_plate, m_ring})
        connect(value, &StripAnimatedValue::changed, this, qOverload<>(&QWidget::update));
    refresh();
    resize(sizeHint());
}

StripEditorItem::~StripEditorItem() = default;

// With a margin of 4, a 30 by 20 content asks for 38 by 28, and contentRect() then gives back 30
// by 20 at (4, 4).
QSize StripEditorItem::sizeHint() const { return m_content->sizeHint() + QSize(2 * inset, 2 * inset); }

QRect StripEditorItem::contentRect() const { return rect().adjusted(inset, inset, -inset, -inset); }

bool StripEditorItem::isSelected() const { return m_model.selection() == m_item; }

// Counts only while the drag has a drop target, so the item returns to full opacity when the drag
// hovers over nothing that takes it. A payload that is not an item yields nothing from asItem()
// and matches no item.
bool StripEditorItem::isDragged() const
{
    const std::optional<StripDragPayload>& drag = m_model.drag();
    return m_model.dropTarget() && drag && drag->asItem() && drag->asItem()->item == m_item;
}

double StripEditorItem::contentOpacity() const
{
    return isDragged() || m_model.isModuleOff(m_item) ? HubDesign::HubIsland::stripEditorFadedOpacity : 1.0;
}

QString StripEditorItem::name() const { return m_model.name(m_item); }

// The order of the tests matters: a module that is off is named as the reason before content is
// considered. An item with content in the tray can then only be there for lack of room.
QString StripEditorItem::help() const
{
    const QString name = m_model.name(m_item);
    if (m_model.isModuleOff(m_item))
        return QCoreApplication::translate("StripEditorItem", "%1: the module is off, so nothing shows.").arg(name);
    if (m_model.hasContent(m_item))
        return m_placement == Placement::row
                   ? name
                   : QCoreApplication::translate("StripEditorItem", "%1: doesn't fit, so the island hides it.")
                         .arg(name);
    return QCoreApplication::translate("StripEditorItem",
                                       "%1: nothing to show right now. It appears in its place when there is.")
        .arg(name);
}

// Empty for row items even when their module is off; help() still reports that case.
QString StripEditorItem::accessibleValue() const
{
    if (m_placement == Placement::row)
        return {};
    if (m_model.isModuleOff(m_item))
        return QCoreApplication::translate("StripEditorItem", "Module is off");
    if (m_model.hasContent(m_item))
        return QCoreApplication::translate("StripEditorItem", "Doesn't fit, hidden in the island");
    return QCoreApplication::translate("StripEditorItem", "Shows only when it has something to show");
}

// Runs on every model signal, so each step must be cheap to repeat: setForm() returns early when
// the form is unchanged. Tray items are skipped there, because giving them a form would cut them
// off from the settings.
void StripEditorItem::refresh()
{
    if (m_placement == Placement::row)
        m_content->setForm(m_model.rowOptions(m_item));
    const double opacity = contentOpacity();
    m_opacity->setOpacity(opacity);
    // Only while faded: an idle effect would still redirect (and offset) every paint of the item.
    m_opacity->setEnabled(opacity < 1);
    setToolTip(help());
    // Selection eases with the control curve; it has no spring, so reduced motion changes nothing.
    m_ring->animateTo(isSelected() ? 1 : 0, HubDesign::HubMotion::control, isVisible());
    // The plate depends on selection as well as hover, so a selection change under a resting
    // pointer must retarget it.
    followHover();
    update();
}

// A selected item shows its ring in place of the plate, so hovering it aims the plate at 0.
void StripEditorItem::followHover()
{
    // The plate eases in and out over 0.2 s whether or not motion is reduced.
    m_plate->animateTo(m_hovering && !isSelected() ? 1 : 0, HubDesign::HubMotion::control, isVisible());
}

void StripEditorItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(contentRect());
}

void StripEditorItem::paintEvent(QPaintEvent*)
{
    const double plateOpacity = m_plate->value();
    const double ringOpacity = m_ring->value();
    if (plateOpacity <= 0 && ringOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate(rect());
    if (plateOpacity > 0) {
        // Capped at 1 in case the eased value runs past its end; values of 0 or less never reach
        // this branch.
        painter.setOpacity(std::min(plateOpacity, 1.0));
        QPainterPath path;
        path.addRoundedRect(plate, radius, radius);
        painter.fillPath(path, plateColor);
    }
    if (ringOpacity > 0) {
        painter.setOpacity(std::min(ringOpacity, 1.0));
        // Stroked inside the edge.
        const QRectF ring = plate.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        painter.setPen(QPen(HubDesign::SystemPalette::tint(palette()), stroke));
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path moves in by half the stroke and the radius shrinks
        // with it. With a stroke of 2 and a radius of 8, the path lies 1 px in with radius 7, and
        // the ring's outer edge follows the plate's corners.
        painter.drawRoundedRect(ring, radius - stroke / 2, radius - stroke / 2);
    }
}

void StripEditorItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    followHover();
}

void StripEditorItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    followHover();
}

// A left press only notes its position. Whether it becomes a click or a drag is decided by the
// move or release that follows.
void StripEditorItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressedAt = event->position().toPoint();
    event->accept();
}

void StripEditorItem::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // Distance is the sum of both axes: 6 px across and 5 px down make 11, which passes Qt's
    // default threshold of 10.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so a release that still arrives afterwards finds no press
    // and does not select the item.
    m_pressedAt.reset();
    startDrag();
}

void StripEditorItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return QWidget::mouseReleaseEvent(event);
    m_pressedAt.reset();
    select();
    event->accept();
}

void StripEditorItem::startDrag()
{
    auto* drag = new QDrag(this);
    // The model records the drag and supplies the mime data, which the QDrag then owns.
    drag->setMimeData(m_model.beginDrag(StripDragPayload::item(m_item, true)));
    // Only the content is grabbed, without plate or ring, and the pointer holds it by its centre.
    drag->setPixmap(m_content->grab());
    drag->setHotSpot(m_content->rect().center());
    // Blocks in its own event loop until the drag ends. The model may change meanwhile, so no
    // member is read after it.
    drag->exec(Qt::MoveAction);
}

void StripEditorItem::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The enabled states come from the layout at this moment and are not updated later, so a menu has
// to be built for each opening. The actions use this item as their context and are disconnected if
// it is destroyed.
QMenu* StripEditorItem::makeContextMenu(QWidget* parent)
{
    const NotchKit::IslandStripLayout layout = m_model.layout();
    auto* menu = new QMenu(parent);
    QAction* left = menu->addAction(QCoreApplication::translate("StripEditorItem", "Move Left"), this,
                                    [this] { move(true); });
    left->setEnabled(layout.canMoveVisually(m_item, true));
    QAction* right = menu->addAction(QCoreApplication::translate("StripEditorItem", "Move Right"), this,
                                     [this] { move(false); });
    right->setEnabled(layout.canMoveVisually(m_item, false));
    menu->addAction(QCoreApplication::translate("StripEditorItem", "Move to the Other Side"), this,
                    &StripEditorItem::moveToOtherSide);
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("StripEditorItem", "Remove from Top Row"), this,
                    &StripEditorItem::remove);
    return menu;
}

void StripEditorItem::select()
{
    // Calling an empty std::function throws, so an item built without a callback ignores the
    // click.
    if (m_select)
        m_select();
}

// Selects the item before moving it, so the selection stays with it. The edit captures a local
// copy, not m_item, because a model write may remove this widget.
void StripEditorItem::move(bool towardLeft)
{
    const NotchKit::IslandStripItem item = m_item;
    m_model.setSelection(item);
    m_model.change([&](NotchKit::IslandStripLayout& layout) { layout.moveVisually(item, towardLeft); });
}

// Unlike move(), this leaves the selection as it is.
void StripEditorItem::moveToOtherSide()
{
    const NotchKit::IslandStripItem item = m_item;
    m_model.change([&](NotchKit::IslandStripLayout& layout) { layout.moveToOtherSide(item); });
}

void StripEditorItem::remove()
{
    // The model's write may take this widget away; nothing of it is used after.
    const NotchKit::IslandStripItem item = m_item;
    m_model.remove(item);
}

} // namespace Brimvale
