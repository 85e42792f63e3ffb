/*
 * Builds the scrolling gallery of strip items: titled groups of tiles, then a tile for the
 * standard set. An item tile shows its live content or a symbol on a black chip, with a ring while
 * hovered and a badge while placed. Tiles ask the model whether their item is placed and refresh
 * when the settings change; clicks, menu choices and accessibility actions go back to that model.
 * Drags out start with a payload registered in the model, while drags over the gallery go to a
 * StripDropDelegate.
 */
#include <App/Settings/StripEditor/StripEditorGallery.h>

#include <App/Settings/StripEditor/StripAnimatedValue.h>
#include <App/Settings/StripEditor/StripEditorItemContent.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripDropDelegate.h>
#include <App/Settings/StripEditor/StripItemSymbol.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/ElidedLines.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Brimvale {

namespace {

namespace Size = HubDesign::HubSize;
using HubDesign::HubSpacing::s10;
using HubDesign::HubSpacing::s12;
using HubDesign::HubSpacing::s14;
using HubDesign::HubSpacing::s20;
using HubDesign::HubSpacing::s6;
constexpr double chipRadius = 9;
constexpr double chipPadding = 14;
constexpr double ringWidth = 2;
// How far the badge's centre lies to the right of the chip's top right corner, and above it.
constexpr double badgeOffset = 4;
// Room above the chip for the badge that stands out over its corner.
constexpr double badgeRoom = 10;

// Starts a drag that shows a picture of the source widget. beginDrag() runs before exec() so the
// model knows the drag by the time drop events ask for it. The QDrag takes the mime data over, and
// exec() returns only when the drag has ended, so callers clear their press state first.
void startDrag(QWidget* source, StripEditorModel& model, const StripDragPayload& payload)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(model.beginDrag(payload));
    drag->setPixmap(source->grab());
    drag->exec(Qt::MoveAction);
}

// Presents a tile as one button, with its texts read from the tile at each query. No children are
// reported, so the name label and the symbol are not announced a second time. The press action
// runs toggle() and not activate(): it can take a placed item out, where a click only selects it.
class TileAccessibility final : public QAccessibleWidget {
public:
    explicit TileAccessibility(StripGalleryTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return tile()->name();
        if (kind == QAccessible::Value)
            return tile()->accessibleValue();
        if (kind == QAccessible::Help)
            return tile()->help();
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            tile()->toggle();
    }

private:
    StripGalleryTile* tile() const { return static_cast<StripGalleryTile*>(widget()); }
};

// Presents the standard set as one button without children, whose single action restores the
// default layout; the small items drawn inside it are not announced one by one.
class StandardSetAccessibility final : public QAccessibleWidget {
public:
    explicit StandardSetAccessibility(StripStandardSetTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return QCoreApplication::translate("StripEditorGallery", "Default set");
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override
    {
        return {QCoreApplication::translate("StripEditorGallery", "Restore Default Layout")};
    }
    void doAction(const QString& name) override
    {
        // Must be the same translated text that actionNames() returns, since an action is
        // recognised by its name alone.
        if (name == QCoreApplication::translate("StripEditorGallery", "Restore Default Layout"))
            static_cast<StripStandardSetTile*>(widget())->restore();
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* tile = qobject_cast<StripGalleryTile*>(object))
        return new TileAccessibility(tile);
    if (auto* standard = qobject_cast<StripStandardSetTile*>(object))
        return new StandardSetAccessibility(standard);
    // Null for other classes lets Qt go on to its other factories.
    return nullptr;
}

// Both tile constructors call this; the first call installs the factory for the whole process and
// later ones do nothing.
void installAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

} // namespace

// `item` is moved from at once, so the later initialisers read m_item and m_model, as isPlaced()
// does too. Those two must therefore stay declared ahead of the other members. The badge starts at
// its final value, so a tile whose item is already placed does not animate on first showing.
StripGalleryTile::StripGalleryTile(NotchKit::IslandStripItem item, StripEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_model(model)
    , m_live(new StripEditorItemContent(m_item, model, std::nullopt, this))
    , m_symbol(new StripItemSymbol(StripEditorItemContent::symbolName(m_item, model), this))
    , m_name(new QLabel(this))
    , m_ring(new StripAnimatedValue(0, this))
    , m_badge(new StripAnimatedValue(isPlaced() ? 1 : 0, this))
{
    installAccessibility();
    for (StripAnimatedValue* value : {m_ring, m_badge})
        connect(value, &StripAnimatedValue::changed, this, qOverload<>(&QWidget::update));
    setMinimumWidth(int(Size::stripEditorTileMinimumWidth));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_name->setFont(HubDesign::SystemTextStyle::caption());
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    m_name->setPalette(palette);
    // Always two lines tall; a longer name is cut at the second.
    m_name->setFixedHeight(2 * m_name->fontMetrics().lineSpacing());
    // Mouse events over the name go to the tile, so a click or a drag can begin there too.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The grid may not squeeze a tile: the chip is exactly so high and the name two lines.
    setFixedHeight(sizeHint().height());

    // Placement, the content's width and the enabled modules can each change what the tile shows,
    // so each of the three signals runs the whole refresh().
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, &StripGalleryTile::refresh);
    connect(m_live, &StripEditorItemContent::contentResized, this, &StripGalleryTile::refresh);
    connect(&model.registry(), &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, &StripGalleryTile::refresh);
    refresh();
}

StripGalleryTile::~StripGalleryTile() = default;

// Asked of the layout each time and not cached; an item on either side counts.
bool StripGalleryTile::isPlaced() const { return m_model.layout().side(m_item).has_value(); }

QString StripGalleryTile::name() const { return m_model.name(m_item); }

// Not isVisible(), which is also false while the tile or its window is not shown; chipRect() needs
// the choice refresh() made, whether or not it is on screen.
bool StripGalleryTile::showsLiveChip() const { return !m_live->isHidden(); }

// Serves as both the tooltip and the accessible help; the wording describes what activate() does
// in each state.
QString StripGalleryTile::help() const
{
    return isPlaced() ? QCoreApplication::translate("StripEditorGallery", "In the top row. Click to select it there.")
                      : QCoreApplication::translate("StripEditorGallery", "Click to add, or drag into the top row.");
}

QString StripGalleryTile::accessibleValue() const
{
    return isPlaced() ? QCoreApplication::translate("StripEditorGallery", "In the top row")
                      : QCoreApplication::translate("StripEditorGallery", "Not in the top row");
}

QSize StripGalleryTile::sizeHint() const
{
    // Stacks the badge's room, the chip, a gap and the name. The constructor fixes the tile's
    // height from this, so the name must have its own fixed height before then.
    return {int(Size::stripEditorTileMinimumWidth),
            int(badgeRoom + Size::stripEditorChipHeight + s6) + m_name->height()};
}

// The black chip, centred across the tile: content 40 wide gives 40 + 2 * 14 = 68, or the minimum
// width if that is larger. It measures whichever of the two contents is not hidden, so refresh()
// must settle that before calling it.
QRectF StripGalleryTile::chipRect() const
{
    const QSize content = showsLiveChip() ? m_live->sizeHint() : m_symbol->sizeHint();
    const double width = std::max(Size::stripEditorChipMinimumWidth, content.width() + 2 * chipPadding);
    return QRectF((this->width() - width) / 2, badgeRoom, width, Size::stripEditorChipHeight);
}

// Brings the whole tile in line with the model: which content shows, the geometry, the texts and
// the badge. It can be called at any time and as often as needed.
void StripGalleryTile::refresh()
{
    // The live chip while the island would draw the item and it fits the tile, else the symbol.
    const double liveWidth = m_live->sizeHint().width() + 2 * chipPadding;
    // The padding counts too: live content 60 wide needs 88, so a tile 80 wide falls back to the
    // symbol.
    const bool live = m_live->isLive() && liveWidth <= width();
    m_live->setHidden(!live);
    m_symbol->setHidden(live);
    setToolTip(help());
    // Only after the two setHidden() calls, or the chip would be sized for the content shown
    // before.
    const QRectF chip = chipRect();
    QWidget* shown = live ? static_cast<QWidget*>(m_live) : m_symbol;
    const QSize size = shown->sizeHint();
    shown->setGeometry(int(std::round(chip.center().x() - size.width() / 2.0)),
                       int(std::round(chip.center().y() - size.height() / 2.0)), size.width(), size.height());
    m_name->setGeometry(0, int(badgeRoom + Size::stripEditorChipHeight + s6), width(), m_name->height());
    // Cut anew from the full name each time, as the label's width decides where its lines break.
    m_name->setText(HubDesign::elidedLines(name(), m_name->font(), m_name->width(), 2));
    // While the tile is not visible the badge jumps to its state instead of animating unseen.
    m_badge->animateTo(isPlaced() ? 1 : 0,
                       HubDesign::HubMotion::resolved(HubDesign::HubMotion::select, m_model.reducesMotion()),
                       isVisible());
    update();
}

void StripGalleryTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change which content fits, and not only where it sits.
    refresh();
}

// Paints the chip, the ring and then the badge; the content and the name are child widgets and
// come on top. The badge stays last because it changes the painter's transform and nothing
// restores it.
void StripGalleryTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chip = chipRect();
    QPainterPath shape;
    shape.addRoundedRect(chip, chipRadius, chipRadius);
    painter.fillPath(shape, QColor(0, 0, 0));
    const QColor accent = HubDesign::SystemPalette::tint(palette());
    if (const double ringOpacity = m_ring->value(); ringOpacity > 0) {
        painter.setOpacity(std::min(ringOpacity, 1.0));
        // The pen is centred on its path, so the path lies half its width inside: a ring 2 wide
        // covers the chip's outermost 2 and does not spill over. The corner radius shrinks along
        // with it, from 9 to 8.
        const QRectF ring = chip.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
        painter.setPen(QPen(accent, ringWidth));
        painter.drawRoundedRect(ring, chipRadius - ringWidth / 2, chipRadius - ringWidth / 2);
    }
    // Grows from nothing about its centre and fades in; the spring may overshoot the scale a little.
    if (const double scale = m_badge->value(); scale > 0) {
        painter.setOpacity(std::min(scale, 1.0));
        // Points become pixels at 96 to the inch, plus 2: a 9-point caption gives 9 * 4 / 3 + 2 =
        // 14.
        const double side = HubDesign::SystemTextStyle::caption().pointSizeF() * 4 / 3 + 2;
        const QPointF centre(chip.right() + badgeOffset, chip.top() - badgeOffset);
        // Moving to the centre and back makes it the fixed point of the scaling; otherwise the
        // badge would slide in from the tile's origin as it grows.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        const QRectF badge(centre.x() - side / 2, centre.y() - side / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        // A white disc under the symbol shows through its gaps; it is 2 smaller on each side so
        // that no white rim sticks out.
        painter.drawEllipse(badge.adjusted(2, 2, -2, -2));
        HubDesign::SystemSymbol::paint(painter, badge, u"checkmark.circle.fill", side, accent);
    }
}

void StripGalleryTile::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    m_ring->animateTo(1, HubDesign::HubMotion::control);
}

void StripGalleryTile::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_ring->animateTo(0, HubDesign::HubMotion::control);
}

void StripGalleryTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Only noted here: a later move turns the press into a drag, and a release without one makes
    // it a click.
    m_pressedAt = event->position().toPoint();
    event->accept();
}

void StripGalleryTile::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 3
    // down is still a click, while 6 and 4 starts a drag.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so that a release arriving afterwards is not taken for a
    // click.
    m_pressedAt.reset();
    startDrag(this, m_model, StripDragPayload::item(m_item, false));
}

void StripGalleryTile::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a noted press there is no click to finish, as after a drag.
    if (event->button() != Qt::LeftButton || !m_pressedAt)
        return QWidget::mouseReleaseEvent(event);
    m_pressedAt.reset();
    activate();
    event->accept();
}

// The click: it adds an item that is not placed and selects one that is, so clicking never removes
// anything.
void StripGalleryTile::activate()
{
    if (isPlaced())
        m_model.setSelection(m_item);
    else
        m_model.add(m_item);
}

// The accessibility press: unlike activate(), it removes an item that is already placed.
void StripGalleryTile::toggle()
{
    if (isPlaced())
        m_model.remove(m_item);
    else
        m_model.add(m_item);
}

void StripGalleryTile::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu(this);
    // popup() returns at once, so the menu has to outlive this call; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Builds the menu without showing it; `parent` owns it. Both additions are offered for a placed
// item as well, and the layout's add() decides what that does.
QMenu* StripGalleryTile::makeContextMenu(QWidget* parent)
{
    using Side = NotchKit::IslandStripLayout::Side;
    auto* menu = new QMenu(parent);
    // The actions capture a copy of the item and the model's address, not the tile. The tile is
    // still their context object, so they are disconnected if it is destroyed first.
    const NotchKit::IslandStripItem item = m_item;
    StripEditorModel* model = &m_model;
    menu->addAction(QCoreApplication::translate("StripEditorGallery", "Add to the Left Side"), this, [model, item] {
        model->change([&](NotchKit::IslandStripLayout& layout) { layout.add(item, Side::leading); });
    });
    menu->addAction(QCoreApplication::translate("StripEditorGallery", "Add to the Right Side"), this, [model, item] {
        model->change([&](NotchKit::IslandStripLayout& layout) { layout.add(item, Side::trailing); });
    });
    // Decided when the menu is made; a menu already open does not follow a later change.
    if (isPlaced()) {
        menu->addSeparator();
        menu->addAction(QCoreApplication::translate("StripEditorGallery", "Remove from Top Row"), this,
                        [model, item] { model->remove(item); });
    }
    return menu;
}

// The default row is made once, from the module ids the model has now, and the tile takes its
// fixed size from it.
StripStandardSetTile::StripStandardSetTile(StripEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new StripStaticRow(NotchKit::IslandStripLayout::standard(model.moduleIDs()), model, this))
{
    installAccessibility();
    setFixedSize(m_row->sizeHint());
    setToolTip(
        QCoreApplication::translate("StripEditorGallery", "Drag onto the top row to go back to the default layout."));
}

QSize StripStandardSetTile::sizeHint() const { return m_row->sizeHint(); }

// Called by the accessibility action, which has no drag to make.
void StripStandardSetTile::restore() { m_model.restoreStandard(); }

void StripStandardSetTile::mousePressEvent(QMouseEvent* event)
{
    // Only arms a possible drag. Other buttons are accepted too but leave the noted position as it
    // was.
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    event->accept();
}

void StripStandardSetTile::mouseMoveEvent(QMouseEvent* event)
{
    // The position may still be noted from an earlier press that ended without a drag; asking for
    // the held button keeps it from starting one now.
    if (!m_pressedAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first, as the drag runs until it is dropped or cancelled and must not start again
    // from the same press.
    m_pressedAt.reset();
    startDrag(this, m_model, StripDragPayload::standardSet());
}

StripEditorGallery::StripEditorGallery(StripEditorModel& model, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_drop(new StripDropDelegate(model, StripDropDelegate::Surface::gallery, this))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    // Drag events reach a scroll area through its viewport, which hands them to the handlers
    // below, so it has to accept drops as well.
    viewport()->setAcceptDrops(true);

    // Has no parent yet; setWidget() at the end gives it to the scroll area.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The content never gets less than its groups need, so they scroll instead of overlapping.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    const int margin = int(s20);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(int(s20));
    const auto addText = [&](const QString& text) {
        auto* label = new QLabel(text, content);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    // Adds a heading with an empty grid below it and makes one tile for each item. The tiles go
    // into the group and the flat m_tiles list but not into the grid, since arrange() places them
    // once the number of columns is known.
    const auto addGroup = [&](const QString& title, const QList<NotchKit::IslandStripItem>& items) {
        auto* block = new QVBoxLayout;
        block->setSpacing(int(s10));
        auto* heading = new QLabel(title, content);
        heading->setTextFormat(Qt::PlainText);
        QFont font = HubDesign::SystemTextStyle::callout();
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
        heading->setPalette(palette);
        block->addWidget(heading);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(int(s12));
        grid->setVerticalSpacing(int(s14));
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        block->addLayout(grid);
        column->addLayout(block);
        Group group{heading, grid, {}};
        for (const NotchKit::IslandStripItem& item : items) {
            auto* tile = new StripGalleryTile(item, model, content);
            group.tiles.append(tile);
            m_tiles.append(tile);
        }
        m_groups.append(group);
    };

    addText(QCoreApplication::translate("StripEditorGallery", "Drag your favorite items into the top row…"));
    using Item = NotchKit::IslandStripItem;
    addGroup(QCoreApplication::translate("StripEditorGallery", "This Computer"),
             {Item::processor(), Item::memory(), Item::disk(), Item::network(), Item::battery()});
    addGroup(QCoreApplication::translate("StripEditorGallery", "Date and Time"), {Item::date(), Item::time()});
    QList<Item> modules;
    for (const QString& id : model.moduleIDs())
        modules.append(Item::module(id));
    // Without modules the group is left out, so no heading stands over an empty grid.
    if (!modules.isEmpty())
        addGroup(QCoreApplication::translate("StripEditorGallery", "Modules"), modules);
    addText(QCoreApplication::translate("StripEditorGallery", "…or drag the default set into the top row."));
    m_standard = new StripStandardSetTile(model, content);
    column->addWidget(m_standard, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setWidget(content);

    // A tile's badge and help follow the layout at once.
    connect(&model.settings(), &NotchKit::NotchSettings::changed, content, qOverload<>(&QWidget::update));
    // Needs the groups filled. The viewport may not have its final width yet, so resizeEvent()
    // calls it again.
    arrange();
}

StripEditorGallery::~StripEditorGallery() = default;

// Searches the tiles of all groups; null for an item without one, such as a module the model did
// not list when the gallery was built.
StripGalleryTile* StripEditorGallery::tile(const NotchKit::IslandStripItem& item) const
{
    for (StripGalleryTile* tile : m_tiles) {
        if (tile->item() == item)
            return tile;
    }
    return nullptr;
}

QStringList StripEditorGallery::groupTitles() const
{
    QStringList titles;
    for (const Group& group : m_groups)
        titles.append(group.title->text());
    return titles;
}

// Puts the tiles into as many columns as the viewport has room for. The grids hold no tiles before
// the first call, so m_columns must not start at a real column count, or that call could return
// early.
void StripEditorGallery::arrange()
{
    // Adaptive columns of at least the tile's minimum width.
    const double available = std::max(0, viewport()->width() - 2 * int(s20));
    const double column = Size::stripEditorTileMinimumWidth + s12;
    // n columns have only n - 1 gaps, so one gap is added before dividing: with tiles of 100 and
    // gaps of 12, a width of 324 gives 336 / 112 = 3. A viewport too narrow for one tile still
    // gets one column.
    const int columns = std::max(1, int((available + s12) / column));
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (const Group& group : std::as_const(m_groups)) {
        // Takes the tiles out of the layout only; they stay alive as children of the content and
        // are placed again below.
        for (StripGalleryTile* tile : group.tiles)
            group.grid->removeWidget(tile);
        // Fills row by row: with 3 columns, index 4 lands in row 1, column 1.
        for (qsizetype index = 0; index < group.tiles.size(); ++index)
            group.grid->addWidget(group.tiles.at(index), int(index / columns), int(index % columns));
        for (int each = 0; each < columns; ++each)
            group.grid->setColumnStretch(each, 1);
    }
}

void StripEditorGallery::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    arrange();
}

// The delegate accepts or ignores each event itself, so these four handlers decide nothing and do
// not call the base class.
void StripEditorGallery::dragEnterEvent(QDragEnterEvent* event) { m_drop->dragEnter(event); }

void StripEditorGallery::dragMoveEvent(QDragMoveEvent* event) { m_drop->dragMove(event); }

void StripEditorGallery::dragLeaveEvent(QDragLeaveEvent* event) { m_drop->dragLeave(event); }

void StripEditorGallery::dropEvent(QDropEvent* event) { m_drop->drop(event); }

} // namespace Brimvale
