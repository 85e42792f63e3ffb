/*
 * Shows one strip layout as live item views placed over a painted island. A rebuild makes views
 * for the items that have something to show and measures each in every display form of its side;
 * fitting then picks how many to show and in which form, and placing sets their geometry. A change
 * in a view's content skips the rebuild and fits its side again only if a width changed. The
 * island, lens and gear are painted directly and have no child widgets.
 */
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <App/Settings/StripEditor/StripCameraLens.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripIslandShape.h>
#include <App/Settings/StripEditor/StripItemSymbol.h>
#include <App/Settings/StripEditor/StripSettingsButtonGlyph.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Brimvale {

namespace {

namespace Metrics = NotchKit::IslandStripMetrics;

constexpr double inset = HubDesign::HubIsland::expandedHorizontalPadding;
constexpr double buttonSize = HubDesign::HubSize::islandStripButton;

} // namespace

StripStaticRow::StripStaticRow(NotchKit::IslandStripLayout layout, StripEditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(std::move(layout))
{
    // The size is 660 × 46: the row's height of 32 plus 14 of bottom padding.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Connected before any item view, so a reading that comes or goes rebuilds the sides before
    // the views of the old ones react.
    connect(&model.status(), &NotchKit::IslandStatus::changed, this, [this] {
        // Compares which readings exist, not their values; a new value in an existing reading
        // reaches the row through contentChanged.
        if (readingsPresent() != m_readings)
            rebuild();
    });
    connect(&model.settings(), &NotchKit::NotchSettings::changed, this, [this] {
        // Other settings share this signal, so the sides are rebuilt only when the display options
        // differ from those last used.
        if (m_model.settings().stripOptions() != m_options)
            rebuild();
    });
    HubCore::ModuleRegistry& registry = model.registry();
    connect(&registry, &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, &StripStaticRow::rebuild);
    // An indicator that comes or goes changes which items have a view at all, so fitting again
    // would not be enough.
    for (HubCore::HubModule* module : registry.modules())
        connect(module, &HubCore::HubModule::compactIndicatorChanged, this, &StripStaticRow::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    rebuild();
}

StripStaticRow::~StripStaticRow() = default;

QSize StripStaticRow::sizeHint() const { return {rowSize.width(), rowSize.height() + bottomPadding}; }

void StripStaticRow::setStripLayout(const NotchKit::IslandStripLayout& layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    rebuild();
}

// The shown views are the first shownCount entries, because fitting drops items from the end of
// the list, nearest the camera.
QList<NotchKit::IslandStripItemView*> StripStaticRow::shownViews(Side side) const
{
    QList<NotchKit::IslandStripItemView*> views;
    const SideState& shown = state(side);
    for (int index = 0; index < shown.shownCount; ++index)
        views.append(shown.entries.at(index).view);
    return views;
}

QStringList StripStaticRow::shownCodes(Side side) const
{
    QStringList codes;
    for (const NotchKit::IslandStripItemView* view : shownViews(side))
        codes.append(view->item().code());
    return codes;
}

unsigned StripStaticRow::readingsPresent() const
{
    unsigned present = 0;
    const QList<NotchKit::IslandStripItem>& items = NotchKit::IslandStripItem::systemItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        // One bit per system item, by its position in the list: readings for items 0 and 2 alone
        // give 1 + 4 = 5. The mask has room for as many items as an unsigned has bits.
        if (NotchKit::IslandStripItemView::hasContent(items.at(index), m_model.status(), nullptr))
            present |= 1u << index;
    }
    return present;
}

void StripStaticRow::rebuild()
{
    // Both snapshots are taken before the sides are built: buildSide passes m_options to the
    // views, and the change handlers compare against these values to decide on the next rebuild.
    m_options = m_model.settings().stripOptions();
    m_readings = readingsPresent();
    for (const Side side : NotchKit::IslandStripLayout::allSides) {
        buildSide(side);
        fit(side);
    }
}

void StripStaticRow::clearSide(SideState& side)
{
    for (const Slot& slot : side.entries) {
        // A view goes later (an event of it may be running); it must not fit this side again.
        disconnect(slot.view, nullptr, this, nullptr);
        // Hidden at once, since deleteLater leaves the widget alive until the event loop gets to
        // it and it would show beside its replacement.
        slot.view->hide();
        slot.view->deleteLater();
    }
    side.entries.clear();
    side.forms.clear();
    // Other methods index entries up to this count, so it must not outlast them.
    side.shownCount = 0;
}

void StripStaticRow::buildSide(Side which)
{
    SideState& side = state(which);
    clearSide(side);
    HubCore::ModuleRegistry& registry = m_model.registry();
    const NotchKit::IslandStatus& status = m_model.status();
    for (const NotchKit::IslandStripItem& item : m_layout.items(which)) {
        QWidget* indicator = nullptr;
        if (item.isModule()) {
            // Only a module that is on and shows an indicator now has something to draw.
            HubCore::HubModule* module = registry.module(item.moduleID());
            if (!module || !registry.isEnabled(item.moduleID()) || !module->showsCompactIndicator())
                continue;
            indicator = module->compactView(this);
            // A module may still hand back no view; its item is then left out like one without a
            // reading.
            if (!indicator)
                continue;
        } else if (!NotchKit::IslandStripItemView::hasContent(item, status, nullptr)) {
            continue;
        }
        auto* view = new NotchKit::IslandStripItemView(item, status, m_options, indicator, m_model.scheduler(), this);
        // An explicit hide keeps the view from appearing along with its parent before fit has
        // chosen it.
        view->hide();
        connect(view, &NotchKit::IslandStripItemView::contentChanged, this,
                [this, which, view] { contentChanged(which, view); });
        side.entries.append({item, view, {}});
    }

    QList<NotchKit::IslandStripItem> drawn;
    for (const Slot& slot : side.entries)
        drawn.append(slot.item);
    // The forms depend on the items really drawn, so they are worked out after the loop above.
    // Widths follow in a second pass, one per form and in the same order, so a form's index also
    // finds its width.
    side.forms = m_options.forms(drawn);
    for (Slot& slot : side.entries) {
        for (const NotchKit::IslandStripOptions& form : side.forms)
            slot.widths.append(slot.view->idealWidth(form));
    }
}

// Measures the changed view again in every form of its side, including forms not in use, since a
// new width may let the side return to a fuller form or force it to a shorter one. A view that is
// no longer among the entries is ignored.
void StripStaticRow::contentChanged(Side which, NotchKit::IslandStripItemView* view)
{
    SideState& side = state(which);
    for (Slot& slot : side.entries) {
        if (slot.view != view)
            continue;
        QList<double> widths;
        for (const NotchKit::IslandStripOptions& form : side.forms)
            widths.append(view->idealWidth(form));
        // Most ticks change a value but not its width: nothing to fit again then.
        if (widths == slot.widths)
            return;
        slot.widths = std::move(widths);
        fit(which);
        return;
    }
}

// Chooses the first candidate whose total width fits the side, then updates the views and places
// them. All items shown on a side share one form.
void StripStaticRow::fit(Side which)
{
    SideState& side = state(which);
    const Metrics::SideWidths widths = Metrics::sideWidths(m_model.cameraGap());
    const double available = (which == Side::leading ? widths.leading : widths.trailing) + Metrics::fittingTolerance;
    const auto rowWidth = [&side](const Metrics::Candidate& candidate) {
        double total = 0;
        // Spacing goes between items only: two items of 40 and 60 take 100 plus one spacing, and a
        // count of zero takes nothing.
        for (int index = 0; index < candidate.count; ++index)
            total += (index == 0 ? 0 : Metrics::itemSpacing) + side.entries.at(index).widths.value(candidate.form);
        return total;
    };
    // Counts from all items down to none, each in every form: a form is given up before an item.
    Metrics::Candidate chosen;
    for (const Metrics::Candidate& candidate : Metrics::candidates(int(side.entries.size()), int(side.forms.size()))) {
        if (rowWidth(candidate) <= available) {
            // The candidates run from most to least preferred, so the first that fits is the best.
            chosen = candidate;
            break;
        }
    }
    side.shownCount = chosen.count;
    side.shownForm = chosen.form;
    for (qsizetype index = 0; index < side.entries.size(); ++index) {
        NotchKit::IslandStripItemView* view = side.entries.at(index).view;
        if (index < chosen.count) {
            // A side with no items may have no forms either; the fallback to m_options covers an
            // index outside the list.
            view->setOptions(side.forms.value(chosen.form, m_options));
            view->show();
        } else {
            view->hide();
        }
    }
    place(which);
}

// Lays out the shown views from the outer edge inward, using the count and form that fit has just
// stored, so it must run after them.
void StripStaticRow::place(Side which)
{
    const SideState& side = state(which);
    const double spacing = Metrics::itemSpacing;
    // Centres within the 32-high row, not the whole widget: a view 20 high gets a top of 6, and
    // the bottom padding stays empty.
    const auto centredTop = [](const QSize& size) { return (rowSize.height() - size.height()) / 2; };
    // A view's size hint still holds its old text until its layout has run; the width the row was
    // fitted with is its new one already, so a value that grows a digit is never cut.
    const auto sizeOf = [&side](int index) {
        const Slot& slot = side.entries.at(index);
        QSize size = slot.view->sizeHint();
        // A fitted width of 41.2 against an outdated hint of 38 gives 42; rounding up keeps the
        // last fraction of the text visible.
        size.setWidth(std::max(size.width(), int(std::ceil(slot.widths.value(side.shownForm)))));
        return size;
    };
    if (which == Side::leading) {
        double x = inset;
        for (int index = 0; index < side.shownCount; ++index) {
            NotchKit::IslandStripItemView* view = side.entries.at(index).view;
            const QSize size = sizeOf(index);
            // Rounding applies to the drawn position only; x keeps its fraction, so errors do not
            // add up along the row.
            view->setGeometry(int(std::round(x)), centredTop(size), size.width(), size.height());
            x += size.width() + spacing;
        }
        return;
    }
    // The first item of the list stands at the outer edge, just before the settings button.
    double right = rowSize.width() - inset - buttonSize - spacing;
    for (int index = 0; index < side.shownCount; ++index) {
        NotchKit::IslandStripItemView* view = side.entries.at(index).view;
        const QSize size = sizeOf(index);
        // Here the running position is the view's right edge, so its width is subtracted to get
        // the left one.
        view->setGeometry(int(std::round(right)) - size.width(), centredTop(size), size.width(), size.height());
        right -= size.width() + spacing;
    }
}

void StripStaticRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StripIslandShape::paint(painter, QRectF(rect()));
    const double middle = rowSize.height() / 2.0;
    // Without a housing the sides keep only the camera's margins apart, and no lens shows.
    if (m_model.cameraGap() > 0) {
        // The lens is centred in the camera space, which begins where the leading side's full
        // width ends, however few items that side shows.
        const double leading = Metrics::sideWidths(m_model.cameraGap()).leading;
        StripCameraLens::paint(painter,
                               QPointF(inset + leading + Metrics::cameraSpace(m_model.cameraGap()) / 2, middle));
    }
    // Stands against the right inset; place leaves this width and one spacing free for it.
    const QRectF gear(rowSize.width() - inset - buttonSize, middle - buttonSize / 2, buttonSize, buttonSize);
    StripSettingsButtonGlyph::paint(painter, gear, StripItemSymbol::color(this));
}

} // namespace Brimvale
