/*
 * Lays out the live row, a tray of further items and a block of hint text, and turns clicks and
 * keys into select, move and remove calls on the model. Changes come back as signals from the
 * model, the settings and the module registry, and the tray and the hint are then rebuilt from
 * what the model reports. Undisplayed drawings of the items supply the widths that the model is
 * given. The tray comes and goes through one graphics effect, which a fade value drives and which
 * is switched off at rest.
 */
#include <App/Settings/StripEditor/StripEditorStage.h>

#include <App/Settings/StripEditor/StripAnimatedValue.h>
#include <App/Settings/StripEditor/StripEditorItem.h>
#include <App/Settings/StripEditor/StripEditorItemContent.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorRow.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Brimvale {

namespace {

using HubDesign::HubSpacing::s14;
using HubDesign::HubSpacing::s16;
using HubDesign::HubSpacing::s4;
constexpr int trayHeight = 36;
constexpr int outerPadding = 24;
const QColor dividerColor(58, 58, 60);
constexpr double trayStartScale = 1.02;

// Fades the tray and scales it about its centre. Going away it draws a snapshot taken before
// its items left, so the capsule fades out with what it held.
class TrayTransition final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }
    void setSnapshot(QPixmap snapshot)
    {
        m_snapshot = std::move(snapshot);
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // The snapshot was grabbed from the widget's own corner, so its offset stays 0, 0; only
        // the live source reports an offset.
        const QPixmap pixmap = m_snapshot.isNull() ? sourcePixmap(Qt::LogicalCoordinates, &offset) : m_snapshot;
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        // Progress 0 gives 1.02, 0.5 gives 1.01 and 1 gives the natural size, so the tray shrinks
        // into place and grows a little as it leaves.
        const double scale = trayStartScale + (1 - trayStartScale) * m_progress;
        painter->save();
        // Only the opacity is clamped; a progress outside 0 to 1 still carries on into the scale.
        painter->setOpacity(std::clamp(m_progress, 0.0, 1.0));
        // Moving the origin to the centre and back keeps the centre fixed; scaling alone would
        // shift the tray away from the top left corner.
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    double m_progress = 1;
    QPixmap m_snapshot;
};

// The black capsule behind the tray's items.
class TrayCapsule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // Half the height as radius makes the ends full half circles: 18 at the tray's height of
        // 36.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, QColor(0, 0, 0));
    }
};

class TrayDivider final : public QWidget {
public:
    explicit TrayDivider(QWidget* parent) : QWidget(parent) { setFixedSize(1, int(s16)); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), dividerColor); }
};

} // namespace

// Widgets come first, then the connections, then a first measure and sync. Those first calls run
// before m_trayReady is set, so the tray takes its opening state without a fade.
StripEditorStage::StripEditorStage(StripEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new StripEditorRow(
          model, [this](const NotchKit::IslandStripItem& item) { select(item); }, this))
    , m_trayScroll(new QScrollArea(this))
    , m_tray(new TrayCapsule)
    , m_trayFade(new StripAnimatedValue(0, this))
    , m_trayEffect(new TrayTransition(this))
    , m_hint(new QWidget(this))
    , m_measureLayer(new QWidget(this))
    , m_delete(new QAction(QCoreApplication::translate("StripEditorStage", "Delete"), this))
{
    setFixedHeight(int(HubDesign::HubSize::stripEditorCanvasHeight));
    setFocusPolicy(Qt::ClickFocus);
    // The stage shows its focus through the selection, not a ring.
    setAttribute(Qt::WA_MacShowFocusRect, false);

    // Never shown, so it is never hit, drawn or read; its drawings are measured only.
    m_measureLayer->hide();
    HubDesign::hideFromAccessibility(m_measureLayer);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(s14), 0, 0);
    column->setSpacing(int(s14));
    column->addWidget(m_row, 0, Qt::AlignHCenter);

    m_trayScroll->setFrameShape(QFrame::NoFrame);
    // The bars are only hidden; a tray wider than its view can still be scrolled.
    m_trayScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_trayScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_trayScroll->setFixedHeight(trayHeight);
    m_trayScroll->setAlignment(Qt::AlignCenter);
    m_trayScroll->viewport()->setAutoFillBackground(false);
    m_trayScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The scroll area takes ownership of the tray, which was created without a parent. It does not
    // resize its widget by default, so syncTray has to size the tray itself.
    m_trayScroll->setWidget(m_tray);
    // The scroll area fills its widget with the window colour; only the capsule may show.
    m_tray->setAutoFillBackground(false);
    m_tray->setFixedHeight(trayHeight);
    auto* trayLayout = new QHBoxLayout(m_tray);
    trayLayout->setContentsMargins(int(s16), 0, int(s16), 0);
    trayLayout->setSpacing(int(s16));
    auto* trayRow = new QHBoxLayout;
    trayRow->setContentsMargins(outerPadding, 0, outerPadding, 0);
    trayRow->addWidget(m_trayScroll);
    column->addLayout(trayRow);

    auto* hintLayout = new QVBoxLayout(m_hint);
    hintLayout->setContentsMargins(outerPadding, 0, outerPadding, 0);
    hintLayout->setSpacing(int(s4));
    column->addWidget(m_hint);
    column->addStretch(1);

    m_delete->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the stage itself has the focus, so Delete pressed in another
    // widget of the window removes nothing.
    m_delete->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_delete);
    connect(m_delete, &QAction::triggered, &model, &StripEditorModel::removeSelection);

    connect(&model, &StripEditorModel::fitChanged, this, [this] {
        syncTray();
        syncHint();
    });
    connect(&model, &StripEditorModel::selectionChanged, this, &StripEditorStage::syncHint);
    // The new widths must reach the model before the tray and the hint read from it.
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, [this] {
        measure();
        syncTray();
        syncHint();
    });
    connect(&model.registry(), &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, [this] {
        syncTray();
        syncHint();
    });
    // The scroll area owns the effect from here on. It stays off until syncTray starts a fade.
    m_trayScroll->setGraphicsEffect(m_trayEffect);
    m_trayEffect->setEnabled(false);
    connect(m_trayFade, &StripAnimatedValue::changed, this,
            [this] { static_cast<TrayTransition*>(m_trayEffect)->setProgress(m_trayFade->value()); });
    connect(m_trayFade, &StripAnimatedValue::settled, this, [this] {
        // At rest the effect is off: an idle one would still redirect every paint of the tray.
        m_trayEffect->setEnabled(false);
        static_cast<TrayTransition*>(m_trayEffect)->setSnapshot({});
        // The target tells which way the fade went: after a fade in the tray stays, after a fade
        // out it is hidden. Hiding it any earlier would cut the fade short.
        if (m_trayFade->target() == 0)
            m_trayScroll->hide();
    });
    measure();
    syncTray();
    syncHint();
    // From here on a visible stage may animate the tray.
    m_trayReady = true;
}

StripEditorStage::~StripEditorStage() = default;

// Item clicks in the row and in the tray both end here. The focus has to follow the selection,
// because the arrow keys, Escape and Delete act only while the stage has it.
void StripEditorStage::select(const NotchKit::IslandStripItem& item)
{
    m_model.setSelection(item);
    setFocus(Qt::MouseFocusReason);
}

bool StripEditorStage::showsTray() const { return !m_trayShown.isEmpty(); }

bool StripEditorStage::showsTrayDivider() const { return m_trayDivider != nullptr; }

QStringList StripEditorStage::hintLines() const
{
    QStringList lines;
    for (const QLabel* text : m_hintTexts)
        lines.append(text->text());
    return lines;
}

// Rebuilds the tray's views from the model's list, then either sets the tray's state at once or
// starts a fade. The order matters: the snapshot has to be taken while the old views are still
// there, and the fade is chosen once the new list is in place.
void StripEditorStage::syncTray()
{
    const QList<NotchKit::IslandStripItem> tray = m_model.trayItems();
    // The views are replaced as a whole, so an unchanged list is left alone; this also spares them
    // when a signal has no effect on the tray.
    if (tray == m_trayShown && !m_trayItems.isEmpty() == !tray.isEmpty())
        return;
    auto* transition = static_cast<TrayTransition*>(m_trayEffect);
    const bool leaving = tray.isEmpty() && !m_trayShown.isEmpty();
    if (leaving && m_trayReady && isVisible() && m_trayScroll->isVisible()) {
        // The effect may still be on from an unfinished fade, and the grab would then hold a half
        // faded, scaled tray that the next fade would fade again.
        transition->setEnabled(false);
        transition->setSnapshot(m_trayScroll->grab());
    }
    m_trayShown = tray;
    for (StripEditorItem* gone : std::as_const(m_trayItems)) {
        // A menu action of this very item may be what changed the layout.
        gone->hide();
        // The view lives on until control returns to the event loop. Being hidden, it takes no
        // room in the layout meanwhile.
        gone->deleteLater();
    }
    m_trayItems.clear();
    if (m_trayDivider) {
        m_trayDivider->hide();
        m_trayDivider->deleteLater();
        m_trayDivider = nullptr;
    }
    const QSet<NotchKit::IslandStripItem> hidden = m_model.hiddenItems();
    auto* layout = static_cast<QHBoxLayout*>(m_tray->layout());
    bool afterHidden = false;
    for (const NotchKit::IslandStripItem& item : tray) {
        const bool isHidden = hidden.contains(item);
        // The divider goes in at the first step from a hidden item to one that is not. Two hidden
        // items followed by two others put it before the third; a tray of one kind gets none.
        if (!isHidden && afterHidden && !m_trayDivider) {
            m_trayDivider = new TrayDivider(m_tray);
            layout->addWidget(m_trayDivider, 0, Qt::AlignVCenter);
        }
        afterHidden = isHidden;
        // The callback holds its own copy of the item, since it runs long after the list in this
        // method is gone.
        auto* view = new StripEditorItem(
            item, m_model, StripEditorItem::Placement::tray, [this, item] { select(item); }, m_tray);
        layout->addWidget(view, 0, Qt::AlignVCenter);
        m_trayItems.append(view);
    }
    m_tray->adjustSize();
    // With nobody to see it, a fade is pointless: effect and snapshot are cleared and the fade
    // value jumps to its end.
    if (!m_trayReady || !isVisible()) {
        transition->setEnabled(false);
        transition->setSnapshot({});
        m_trayScroll->setHidden(tray.isEmpty());
        m_trayFade->setImmediately(tray.isEmpty() ? 0 : 1);
    } else if (tray.isEmpty() != (m_trayFade->target() == 0)) {
        // Reached only when the tray's emptiness disagrees with where the fade is heading. Going
        // from three items to two leaves the target at 1 and starts nothing; from one to none
        // fades to 0, and from none to one fades to 1. Items that return during a fade out turn it
        // round from its present value, and the old snapshot must go or it would cover them.
        if (!tray.isEmpty()) {
            transition->setSnapshot({});
            m_trayScroll->show();
        }
        // The effect takes over the present fade value before it is switched on, so its first
        // frame cannot show an older progress.
        transition->setProgress(m_trayFade->value());
        transition->setEnabled(true);
        m_trayFade->animateTo(tray.isEmpty() ? 0 : 1, HubDesign::HubMotion::control);
    }
    // Its natural size while it fits; beyond that it scrolls sideways.
    m_trayScroll->setMaximumWidth(m_tray->sizeHint().width());
}

// Rebuilds the hint from nothing. A selection has priority and gives one line on its own;
// otherwise hidden and idle items give a line each, and with neither there is a general line on
// dragging.
void StripEditorStage::syncHint()
{
    // Deleting a line also takes it out of the layout and deletes its labels, so the list of label
    // pointers has to be emptied along with it.
    qDeleteAll(m_hint->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_hintTexts.clear();
    auto* layout = static_cast<QVBoxLayout*>(m_hint->layout());
    const auto addLine = [&](const QString& text, const QString& symbol) {
        auto* line = new QWidget(m_hint);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(s4));
        row->addStretch(1);
        int besideText = 0;
        if (!symbol.isEmpty()) {
            auto* glyph = new QLabel(HubDesign::SystemSymbol::text(symbol), line);
            glyph->setFont(HubDesign::SystemSymbol::font(HubDesign::SystemTextStyle::callout().pointSizeF() * 4 / 3));
            glyph->setTextFormat(Qt::PlainText);
            HubDesign::hideFromAccessibility(glyph);
            row->addWidget(glyph, 0, Qt::AlignTop);
            // The symbol and the gap after it come off the width the text may use.
            besideText = glyph->sizeHint().width() + int(s4);
        }
        auto* label = new QLabel(text, line);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(HubDesign::SystemTextStyle::callout());
        // One line while it fits the stage beside its symbol; a longer text wraps at that width.
        const int room = int(HubDesign::HubSize::stripEditorSheet.width()) - 2 * outerPadding - 2 * int(s16)
                         - besideText;
        // The label's own measure, which holds the last glyph's overhang too.
        const int natural = label->sizeHint().width();
        // The natural width was read with wrapping still off, as wrapping changes a label's size
        // hint.
        label->setWordWrap(natural > room);
        // A wrapping label can be squeezed very narrow, and the stretches on both sides compete
        // for the width. The minimum keeps a short text on one line and lets a long one use the
        // full room.
        label->setMinimumWidth(std::min(natural, room));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
        label->setPalette(palette);
        row->addWidget(label, 1);
        row->addStretch(1);
        layout->addWidget(line);
        m_hintTexts.append(label);
    };
    if (m_model.selection()) {
        addLine(QCoreApplication::translate("StripEditorStage",
                                            "Move the selected item with the arrow keys, or remove it with Delete."),
                {});
        return;
    }
    const int hidden = int(m_model.hiddenItems().size());
    const int idle = int(m_model.idleItems().size());
    if (hidden == 0 && idle == 0) {
        addLine(QCoreApplication::translate(
                    "StripEditorStage",
                    "Drag to reorder, or across the camera to the other side. Select an item to move it "
                    "with the arrow keys or remove it with Delete."),
                {});
        return;
    }
    // English inflects noun and verb by count, so each form is its own source text; a translation
    // gives its own plural forms of each.
    if (hidden >= 1) {
        addLine(hidden == 1 ? QCoreApplication::translate(
                    "StripEditorStage",
                    "%n item doesn't fit, so the island hides it. Items nearest the camera go "
                    "first.",
                    nullptr, hidden)
                            : QCoreApplication::translate(
                                "StripEditorStage",
                                "%n items don't fit, so the island hides them. Items nearest the camera go "
                                "first.",
                                nullptr, hidden),
                QStringLiteral("eye.slash"));
    }
    // Not an alternative to the line above: with two hidden items and one idle item both lines are
    // shown, the hidden one first.
    if (idle >= 1) {
        addLine(idle == 1 ? QCoreApplication::translate(
                    "StripEditorStage",
                    "%n item takes no room until it has something to show, then appears in its "
                    "place.",
                    nullptr, idle)
                          : QCoreApplication::translate(
                              "StripEditorStage",
                              "%n items take no room until they have something to show, then appear in their "
                              "place.",
                              nullptr, idle),
                QStringLiteral("circle.dashed"));
    }
}

// Keeps one undisplayed drawing for each pair of form and item, and stores its width in the model.
// With two forms and five items that makes ten drawings. It runs again on each settings change,
// since the layout and the forms may both be different by then.
void StripEditorStage::measure()
{
    const NotchKit::IslandStripLayout layout = m_model.layout();
    const QList<NotchKit::IslandStripItem> items = layout.items();
    QHash<MeasureKey, StripEditorItemContent*> kept;
    for (const NotchKit::IslandStripOptions& form : m_model.settings().stripOptions().forms(items)) {
        for (const NotchKit::IslandStripItem& item : items) {
            const MeasureKey key{form, item};
            // Taking the drawing out of the old table marks it as still in use, so what remains
            // there after the loops belongs to pairs that are gone.
            StripEditorItemContent* content = m_measures.take(key);
            if (!content) {
                content = new StripEditorItemContent(item, m_model, form, m_measureLayer);
                // A drawing can change its size between two runs, and its new width then goes to
                // the model without a full measure. Deleting the drawing ends the connection, so
                // the captured pointer is not used after that.
                connect(content, &StripEditorItemContent::contentResized, this,
                        [this, key, content] { storeWidth(key, content); });
            }
            kept.insert(key, content);
            storeWidth(key, content);
        }
    }
    // Only the leftovers are deleted here; the reused drawings have already moved to the new
    // table.
    qDeleteAll(m_measures);
    m_measures = std::move(kept);
}

void StripEditorStage::storeWidth(const MeasureKey& key, const StripEditorItemContent* content)
{
    // The size hint is used because the drawing is never laid out, so its actual width says
    // nothing about its content.
    m_model.setWidth(key.form, key.item, content->sizeHint().width());
}

void StripEditorStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), HubDesign::SystemPalette::underPageBackground(palette()));
}

void StripEditorStage::mousePressEvent(QMouseEvent* event)
{
    // A click that no item took: the backdrop, the row's black or the tray's.
    m_model.setSelection(std::nullopt);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

// The arrows count as handled even when nothing is selected, so they do not travel on to the
// parent. Escape is handled only while there is a selection to clear.
void StripEditorStage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // The flag gives the direction: true for left, false for right.
    case Qt::Key_Left: m_model.moveSelection(true); return event->accept();
    case Qt::Key_Right: m_model.moveSelection(false); return event->accept();
    case Qt::Key_Escape:
        if (m_model.selection()) {
            m_model.setSelection(std::nullopt);
            return event->accept();
        }
        // Nothing to deselect: the window's own Escape applies.
        return event->ignore();
    default: break;
    }
    // The action carries only the first of the platform's key bindings for Delete, while this test
    // accepts all of them, so the others are handled here.
    if (event->matches(QKeySequence::Delete)) {
        m_model.removeSelection();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

} // namespace Brimvale
