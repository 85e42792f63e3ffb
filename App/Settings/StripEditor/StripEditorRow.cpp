/*
 * Draws the editor's copy of the island row, with the shown items on both sides of the camera and
 * the settings glyph at the right end. sync() matches the item widgets to the model's shown items,
 * place() works out their final frames, and applyMove() sets the real geometry, either at those
 * frames or on the way to them. For a layout write, prepareMove() has to run before the layout
 * changes, since it records the starting points of the glide. Final frames go back to the model,
 * which aims drops and carets with them; a highlight on top draws the caret or the outline.
 */
#include <App/Settings/StripEditor/StripEditorRow.h>

#include <App/Settings/StripEditor/StripAnimatedValue.h>
#include <App/Settings/StripEditor/StripCameraLens.h>
#include <App/Settings/StripEditor/StripEditorItem.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripIslandShape.h>
#include <App/Settings/StripEditor/StripItemAccessibility.h>
#include <App/Settings/StripEditor/StripDropDelegate.h>
#include <App/Settings/StripEditor/StripSettingsButtonGlyph.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Brimvale {

namespace {

namespace Metrics = NotchKit::IslandStripMetrics;
constexpr double padding = StripEditorModel::rowPadding;
constexpr double button = HubDesign::HubSize::islandStripButton;
constexpr QSizeF caret = HubDesign::HubSize::stripEditorCaret;
constexpr double outline = HubDesign::HubSize::stripEditorSelectionStroke;
// Margin of an item widget around its content on each side. Spacing and the frames given to the
// model are measured on the content, without this margin.
constexpr int inset = int(HubDesign::HubSize::stripEditorItemInset);

// Drawn over the items and never in the pointer's way. The caret fades in and out; while it
// fades out it stays where it last stood.
class Highlight final : public QWidget {
public:
    Highlight(StripEditorModel& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_fade(new StripAnimatedValue(0, this))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_fade, &StripAnimatedValue::changed, this, qOverload<>(&QWidget::update));
        follow();
    }

    StripAnimatedValue* fade() const { return m_fade; }

    // A drop target takes precedence over the selection's place mark. A whole-row target gives no
    // caret, so the caret fades out while paintEvent() draws the outline instead.
    void follow()
    {
        std::optional<std::pair<double, double>> caretAt;
        const std::optional<StripDropTarget>& target = m_model.dropTarget();
        if (target) {
            if (const auto* position = target->asPosition())
                caretAt = std::pair(position->caretX, 1.0);
        } else if (const std::optional<NotchKit::IslandStripItem>& selection = m_model.selection()) {
            if (const std::optional<double> mark = m_model.placeMark(*selection))
                caretAt = std::pair(*mark, HubDesign::HubIsland::stripEditorPlaceMarkOpacity);
        }
        // With no caret to show, the last position and level are kept, because the fade-out is
        // still painted with them.
        if (caretAt) {
            // A caret already showing moves at once; only its coming and going fades.
            m_caretX = caretAt->first;
            m_level = caretAt->second;
        }
        m_fade->animateTo(caretAt ? 1 : 0, HubDesign::HubMotion::control, isVisible());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = HubDesign::SystemPalette::tint(palette());
        const std::optional<StripDropTarget>& target = m_model.dropTarget();
        if (target && target->isWholeRow()) {
            // The pen is centred on its path, so the shape is drawn in by half a stroke to keep
            // the outline from being cut off at the widget's edge.
            const QRectF inner = QRectF(rect()).adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
            painter.setPen(QPen(accent, outline));
            painter.drawPath(StripIslandShape::path(inner));
            return;
        }
        // The clamp keeps the opacity in range if the animated value runs past its ends. A level
        // of 0.5 halfway through the fade gives 0.25.
        const double opacity = m_level * std::clamp(m_fade->value(), 0.0, 1.0);
        if (opacity <= 0)
            return;
        painter.setOpacity(opacity);
        const QRectF bar(m_caretX - caret.width() / 2, StripEditorRow::bandCentre - caret.height() / 2, caret.width(),
                         caret.height());
        QPainterPath capsule;
        // A radius of half the width rounds both ends fully.
        capsule.addRoundedRect(bar, caret.width() / 2, caret.width() / 2);
        painter.fillPath(capsule, accent);
    }

private:
    StripEditorModel& m_model;
    StripAnimatedValue* m_fade;
    double m_caretX = 0;
    double m_level = 1;
};

} // namespace

StripEditorRow::StripEditorRow(StripEditorModel& model, Select select, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_select(std::move(select))
    , m_drop(new StripDropDelegate(model, StripDropDelegate::Surface::row, this))
    , m_camera(new QWidget(this))
    , m_lens(new StripCameraLens(m_camera))
    , m_gear(new StripSettingsButtonGlyph(this))
    , m_highlight(new Highlight(model, this))
    , m_move(new HubDesign::AnimationDriver(this))
{
    StripItemAccessibility::install();
    setAcceptDrops(true);
    // The size can be fixed once because the model takes the camera gap only when it is made.
    setFixedSize(sizeHint());
    m_camera->setToolTip(QCoreApplication::translate("StripEditorRow", "The camera. Items never go under it."));
    m_gear->setToolTip(
        QCoreApplication::translate("StripEditorRow", "The settings button always stays at the far right."));
    // Without a housing there is no lens to show, only the margin between the sides.
    m_lens->setVisible(model.cameraGap() > 0);
    m_highlight->setGeometry(rect());

    // sync() reads the model afresh and reuses its widgets, so it does no harm that one change may
    // reach it through several of these signals, in any order.
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, &StripEditorRow::sync);
    connect(&model, &StripEditorModel::fitChanged, this, &StripEditorRow::sync);
    connect(&model.registry(), &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, &StripEditorRow::sync);
    connect(&model.status(), &NotchKit::IslandStatus::changed, this, &StripEditorRow::sync);
    // The caret depends on all three: the target and the selection decide what is marked, and the
    // frames decide where. The highlight is the context object, so the connections end with it.
    for (auto signal :
         {&StripEditorModel::dropTargetChanged, &StripEditorModel::selectionChanged, &StripEditorModel::framesChanged})
        connect(&model, signal, m_highlight,
                [highlight = static_cast<Highlight*>(m_highlight)] { highlight->follow(); });
    connect(&model, &StripEditorModel::layoutWillChange, this, &StripEditorRow::prepareMove);
    connect(m_move, &HubDesign::AnimationDriver::progressed, this, &StripEditorRow::applyMove);
    sync();
}

// The model may outlive the row, so the frames are withdrawn here; otherwise carets would still be
// aimed at widgets that are gone. The highlight can still follow the signals this sends, as child
// widgets are destroyed only after this body.
StripEditorRow::~StripEditorRow()
{
    for (const QList<StripEditorItem*>* side : {&m_leading, &m_trailing}) {
        for (const StripEditorItem* shown : *side)
            m_model.removeFrame(shown->item());
    }
}

StripAnimatedValue* StripEditorRow::caretFade() const { return static_cast<Highlight*>(m_highlight)->fade(); }

QSize StripEditorRow::sizeHint() const { return {int(std::round(m_model.rowWidth())), rowHeight}; }

QList<StripEditorItem*> StripEditorRow::items(Side side) const
{
    return side == Side::leading ? m_leading : m_trailing;
}

StripEditorItem* StripEditorRow::item(const NotchKit::IslandStripItem& item) const
{
    for (const QList<StripEditorItem*>* side : {&m_leading, &m_trailing}) {
        for (StripEditorItem* shown : *side) {
            if (shown->item() == item)
                return shown;
        }
    }
    return nullptr;
}

// Lists the codes as they are seen from left to right, hence the reversed trailing list.
QStringList StripEditorRow::visibleCodes() const
{
    QStringList codes;
    for (const StripEditorItem* shown : m_leading)
        codes.append(shown->item().code());
    for (auto it = m_trailing.crbegin(); it != m_trailing.crend(); ++it)
        codes.append((*it)->item().code());
    return codes;
}

// Widgets are matched by item and kept, even when an item changes sides, so they hold their
// current position and can glide to the new one. Each match is taken out of the hash, and what is
// left over belongs to items no longer shown.
void StripEditorRow::sync()
{
    QHash<NotchKit::IslandStripItem, StripEditorItem*> existing;
    for (QList<StripEditorItem*>* side : {&m_leading, &m_trailing}) {
        for (StripEditorItem* shown : *side)
            existing.insert(shown->item(), shown);
        side->clear();
    }
    for (const Side side : NotchKit::IslandStripLayout::allSides) {
        QList<StripEditorItem*>& widgets = side == Side::leading ? m_leading : m_trailing;
        for (const NotchKit::IslandStripItem& shown : m_model.shownItems(side)) {
            StripEditorItem* widget = existing.take(shown);
            if (!widget) {
                widget = new StripEditorItem(
                    shown, m_model, StripEditorItem::Placement::row, [this, shown] { m_select(shown); }, this);
                connect(widget, &StripEditorItem::sizeChanged, this, &StripEditorRow::place);
                // Qt does not show a child by itself when it is added to a parent that is already
                // visible.
                widget->show();
            }
            widgets.append(widget);
        }
    }
    for (StripEditorItem* gone : std::as_const(existing)) {
        m_model.removeFrame(gone->item());
        // A menu action of this very item may be what changed the layout.
        gone->hide();
        // Until it is deleted the widget could still report a new size and call place() for an
        // item that has left the row.
        disconnect(gone, nullptr, this, nullptr);
        gone->deleteLater();
    }
    place();
}

// Works out where every item ends up without moving it; applyMove() does the moving. Leading items
// are laid out from the left padding to the right, trailing ones from the settings button to the
// left.
void StripEditorRow::place()
{
    const double leadingWidth = m_model.sideWidth(Side::leading);
    const double space = m_model.cameraSpace();
    const double spacing = Metrics::itemSpacing;
    const auto put = [this](StripEditorItem* widget, double contentLeft) {
        const QSize size = widget->sizeHint();
        const double contentHeight = size.height() - 2 * inset;
        // Turns the left edge of the content into the widget's frame. With an inset of 3, content
        // at 22 would put the widget at 19. Vertically the content is centred on the band.
        const QRect frame(int(std::round(contentLeft)) - inset, int(std::round(bandCentre - contentHeight / 2)) - inset,
                          size.width(), size.height());
        m_moveTo.insert(widget->item(), frame);
        // The model gets the final frame at once: drops aim at where items end up.
        m_model.setFrame(widget->item(), QRectF(frame.adjusted(inset, inset, -inset, -inset)));
    };
    // Emptied first so that no target remains for an item that has left the row.
    m_moveTo.clear();
    double x = padding;
    for (StripEditorItem* widget : std::as_const(m_leading)) {
        put(widget, x);
        // Advances by the content width and one spacing, so the margins of neighbouring widgets
        // may overlap while their contents keep the gap. Content 40 wide at 22 puts the next one
        // at 62 plus the spacing.
        x += widget->sizeHint().width() - 2 * inset + spacing;
    }
    const QSize lens = m_lens->sizeHint();
    // Twice the band's centre as height puts the middle of this widget, and so the lens, on the
    // same line as the items.
    m_camera->setGeometry(int(std::round(padding + leadingWidth)), 0, int(std::round(space)),
                          int(std::round(bandCentre * 2)));
    m_lens->move((m_camera->width() - lens.width()) / 2, (m_camera->height() - lens.height()) / 2);

    const double gearLeft = width() - padding - button;
    m_gear->move(int(std::round(gearLeft)), int(std::round(bandCentre - button / 2)));
    // The first item of the trailing list stands at the far right, next to the settings button.
    double right = gearLeft - spacing;
    for (StripEditorItem* widget : std::as_const(m_trailing)) {
        const double contentWidth = widget->sizeHint().width() - 2 * inset;
        put(widget, right - contentWidth);
        right -= contentWidth + spacing;
    }
    // If a glide is running, the items carry on toward the new targets at its current progress;
    // otherwise they jump there.
    applyMove();
    m_highlight->setGeometry(rect());
    // Widgets made by sync() are stacked above older siblings, so the highlight has to be raised
    // again.
    m_highlight->raise();
    m_highlight->update();
    update();
}

void StripEditorRow::prepareMove(const HubDesign::HubAnimation& animation)
{
    // Called just before the write: every item starts from where it stands now, mid-glide or not.
    m_moveFrom.clear();
    // A row that is not visible does not glide. Stopping the driver makes the next applyMove() put
    // the items straight at their targets.
    if (!isVisible()) {
        m_move->stop();
        return;
    }
    for (const QList<StripEditorItem*>* side : {&m_leading, &m_trailing}) {
        for (const StripEditorItem* shown : *side)
            m_moveFrom.insert(shown->item(), shown->pos());
    }
    // Played before the layout is written; the targets follow when sync() calls place().
    m_move->play(animation);
}

// Interpolates between the recorded start and the target, and goes fully to the target when no
// animation runs. Only the position glides, while the size is the final one from the first step.
void StripEditorRow::applyMove()
{
    const bool moving = m_move->state() == QAbstractAnimation::Running;
    const double progress = moving ? m_move->progress() : 1.0;
    for (const QList<StripEditorItem*>* side : {&m_leading, &m_trailing}) {
        for (StripEditorItem* widget : *side) {
            const QRect to = m_moveTo.value(widget->item());
            // An item new to the row appears in its place.
            const QPoint from = moving ? m_moveFrom.value(widget->item(), to.topLeft()) : to.topLeft();
            // A start at x 100 and a target at 140 give 110 at progress 0.25.
            const QPointF at = QPointF(from) + (QPointF(to.topLeft()) - QPointF(from)) * progress;
            widget->setGeometry(QRect(at.toPoint(), to.size()));
        }
    }
}

void StripEditorRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Qt paints a parent before its children, so the island shape lies behind the items, the
    // camera and the glyph.
    StripIslandShape::paint(painter, QRectF(rect()));
}

// The row keeps no drag state of its own: the four handlers from here on pass their events to the
// drop delegate, which was made for the row surface.
void StripEditorRow::dragEnterEvent(QDragEnterEvent* event) { m_drop->dragEnter(event); }

void StripEditorRow::dragMoveEvent(QDragMoveEvent* event) { m_drop->dragMove(event); }

void StripEditorRow::dragLeaveEvent(QDragLeaveEvent* event) { m_drop->dragLeave(event); }

void StripEditorRow::dropEvent(QDropEvent* event) { m_drop->drop(event); }

} // namespace Brimvale
