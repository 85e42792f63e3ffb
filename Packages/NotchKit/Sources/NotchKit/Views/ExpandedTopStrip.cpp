/*
 * Fills the strip on both sides of the camera with as many items as fit. A rebuild reads layout
 * and options, creates a view per item with something to show, measures it in each available form,
 * and then fit picks the count and form for that side. Layout, option, geometry and module
 * changes, and readings that come or go, lead to a rebuild; a view whose content changes only has
 * its own side measured and fitted again. Status sampling runs only between the show and hide
 * events.
 */
#include <NotchKit/Views/ExpandedTopStrip.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Views/IslandSettingsButton.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/SideRow.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>

#include <cmath>

namespace NotchKit {

namespace {

namespace Metrics = IslandStripMetrics;

// Between the trailing side and the settings button.
constexpr double buttonSpacing = HubDesign::HubSpacing::s10;

QWidget* makeFrame(QWidget* parent)
{
    auto* frame = new QWidget(parent);
    // Both frames share what is left beside the camera equally, whatever they hold; what does
    // not fit is cut at the frame's edge rather than pushing the row apart.
    frame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return frame;
}

} // namespace

ExpandedTopStrip::ExpandedTopStrip(NotchViewModel& model, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_scheduler(scheduler)
{
    auto* row = new QHBoxLayout(this);
    const int inset = static_cast<int>(HubDesign::HubIsland::expandedHorizontalPadding);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(0);
    const int spacing = static_cast<int>(Metrics::itemSpacing);

    QWidget* leadingFrame = makeFrame(this);
    auto* leadingLayout = new QHBoxLayout(leadingFrame);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    SideState& leading = state(Side::leading);
    // makeFixedRow returns the row widget and sets the layout that buildSide later adds views to,
    // so both must exist before the first rebuild.
    leading.row = HubDesign::SideRow::makeFixedRow(leadingFrame, spacing, leading.items);
    leadingLayout->addWidget(leading.row, 0, Qt::AlignLeading | Qt::AlignVCenter);
    // The stretch after the row holds it at the outer left. On the trailing side the stretch comes
    // first, which pushes the row and the settings button to the right.
    leadingLayout->addStretch(1);

    m_spacer = new QWidget(this);

    QWidget* trailingFrame = makeFrame(this);
    auto* trailingLayout = new QHBoxLayout(trailingFrame);
    trailingLayout->setContentsMargins(0, 0, 0, 0);
    trailingLayout->setSpacing(static_cast<int>(buttonSpacing));
    trailingLayout->addStretch(1);
    SideState& trailing = state(Side::trailing);
    trailing.row = HubDesign::SideRow::makeFixedRow(trailingFrame, spacing, trailing.items);
    trailingLayout->addWidget(trailing.row, 0, Qt::AlignVCenter);
    m_settingsButton = new IslandSettingsButton(m_model, trailingFrame);
    trailingLayout->addWidget(m_settingsButton, 0, Qt::AlignVCenter);

    row->addWidget(leadingFrame, 1);
    row->addWidget(m_spacer, 0);
    row->addWidget(trailingFrame, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(&model, &NotchViewModel::modulesChanged, this, &ExpandedTopStrip::rebuild);
    connect(&model, &NotchViewModel::geometryChanged, this, &ExpandedTopStrip::rebuild);
    connect(&model.settings(), &NotchSettings::changed, this, &ExpandedTopStrip::settingsChanged);
    // Connected before any item view, so a reading that comes or goes rebuilds the sides before
    // the views of the old ones react.
    connect(&model.status(), &IslandStatus::changed, this, &ExpandedTopStrip::statusChanged);
    // Comes last because it uses the spacer and both rows created above.
    rebuild();
}

ExpandedTopStrip::~ExpandedTopStrip() = default;

// The shown items are the first shownCount entries, in layout order. On the trailing side that
// order runs from the right edge inwards, so it is the reverse of what is seen from left to right.
QList<IslandStripItemView*> ExpandedTopStrip::shownViews(Side side) const
{
    QList<IslandStripItemView*> views;
    const SideState& shown = state(side);
    for (int index = 0; index < shown.shownCount; ++index)
        views.append(shown.entries.at(index).view);
    return views;
}

QStringList ExpandedTopStrip::leadingCodes() const { return shownCodes(Side::leading); }

QStringList ExpandedTopStrip::trailingCodes() const { return shownCodes(Side::trailing); }

QStringList ExpandedTopStrip::shownCodes(Side which) const
{
    QStringList codes;
    for (const IslandStripItemView* view : shownViews(which))
        codes.append(view->item().code());
    return codes;
}

double ExpandedTopStrip::cameraGap() const
{
    const NotchGeometry& geometry = m_model.geometry();
    // Without a notch the gap is 0, whatever size the geometry carries.
    return geometry.hasNotch ? geometry.notchSize.width() : 0;
}

int ExpandedTopStrip::cameraSpace() const { return static_cast<int>(std::ceil(Metrics::cameraSpace(cameraGap()))); }

void ExpandedTopStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event while sampling is already running must not start a second run.
    if (m_sampling.isPending())
        return;
    // The first values at once, then every interval while the row stays on screen.
    m_model.status().refresh();
    m_sampling = m_model.status().run();
}

void ExpandedTopStrip::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Drops the task taken in showEvent, so a hidden strip stops sampling and the next show
    // refreshes and starts anew.
    m_sampling.reset();
}

// Packs into one number which system items have content: bit i stands for item i of systemItems(),
// so items 0 and 2 give 1 + 4 = 5. Two results compare directly as long as the list keeps its
// order and has no more items than unsigned has bits.
unsigned ExpandedTopStrip::readingsPresent() const
{
    unsigned present = 0;
    const QList<IslandStripItem>& items = IslandStripItem::systemItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (IslandStripItemView::hasContent(items.at(index), m_model.status(), nullptr))
            present |= 1u << index;
    }
    return present;
}

void ExpandedTopStrip::settingsChanged()
{
    // Most settings are not the strip's; only a new layout or new options build the sides again.
    const IslandStripLayout layout = m_model.settings().stripLayout(m_model.stripModuleIDs());
    // m_layout is empty until the first rebuild, and an empty one counts as changed.
    if (m_layout && *m_layout == layout && m_options == m_model.settings().stripOptions())
        return;
    rebuild();
}

void ExpandedTopStrip::statusChanged()
{
    // The views follow their own values; only a reading that comes or goes changes which items
    // stand on a side.
    if (readingsPresent() != m_readings)
        rebuild();
}

// Records the layout, options and readings it builds from, so that settingsChanged and
// statusChanged compare against what is really on the strip. They are stored before buildSide
// because it reads m_options, and the fitting comes last because it needs the measured entries.
void ExpandedTopStrip::rebuild()
{
    m_spacer->setFixedWidth(cameraSpace());
    m_layout = m_model.settings().stripLayout(m_model.stripModuleIDs());
    m_options = m_model.settings().stripOptions();
    m_readings = readingsPresent();
    buildSide(state(Side::leading), m_layout->leading, false);
    buildSide(state(Side::trailing), m_layout->trailing, true);
    fit(Side::leading);
    fit(Side::trailing);
}

void ExpandedTopStrip::clearSide(SideState& side)
{
    for (const Slot& slot : side.entries) {
        // A view goes later (an event of it may be running); it must not fit this side again.
        disconnect(slot.view, nullptr, this, nullptr);
        // Hidden at once, since the view may live on for a while and would otherwise show beside
        // its replacement.
        slot.view->hide();
    }
    HubDesign::SideRow::clearRow(side.items);
    side.entries.clear();
    side.forms.clear();
    side.shownCount = 0;
}

// Turns a side's items into hidden, measured views. The items come in order of precedence, and
// entries keeps that order on both sides; only the placing in the row is mirrored for the right.
void ExpandedTopStrip::buildSide(SideState& side, const QList<IslandStripItem>& items, bool fromTheRight)
{
    clearSide(side);
    HubCore::ModuleRegistry& registry = m_model.registry();
    const IslandStatus& status = m_model.status();
    const Side which = fromTheRight ? Side::trailing : Side::leading;
    for (const IslandStripItem& item : items) {
        QWidget* indicator = nullptr;
        if (item.isModule()) {
            HubCore::HubModule* module = registry.module(item.moduleID());
            // Skips a module that is not registered, is disabled or has no compact indicator; the
            // later items move up.
            if (!module || !registry.isEnabled(item.moduleID()) || !module->showsCompactIndicator())
                continue;
            indicator = module->compactView(side.row);
            // A module with nothing to show right now takes no room.
            if (!indicator)
                continue;
        } else if (!IslandStripItemView::hasContent(item, status, nullptr)) {
            continue;
        }
        auto* view = new IslandStripItemView(item, status, m_options, indicator, m_scheduler, side.row);
        // Stays hidden until fit decides whether there is room for it.
        view->hide();
        // The lambda keeps the side and the view, not a Slot, because appending to entries can
        // move the slots in memory.
        connect(view, &IslandStripItemView::contentChanged, this, [this, which, view] { contentChanged(which, view); });
        side.entries.append({item, view, {}});
    }

    QList<IslandStripItem> visible;
    for (const Slot& slot : side.entries)
        visible.append(slot.item);
    // The forms depend on the whole set of items present, so they are asked for only after the
    // loop above has dropped the empty ones. Measuring has to wait for them in turn.
    side.forms = m_options.forms(visible);
    for (Slot& slot : side.entries)
        slot.widths = measure(slot, side.forms);

    // The right side's first item stands nearest the right edge.
    for (qsizetype index = 0; index < side.entries.size(); ++index) {
        // Entries A, B, C are added as C, B, A on the right, which puts A next to the settings
        // button.
        const Slot& slot = side.entries.at(fromTheRight ? side.entries.size() - 1 - index : index);
        side.items->addWidget(slot.view, 0, Qt::AlignVCenter);
    }
}

// The result has one width per form in the same order, so a form's index also finds its width in
// fit.
QList<double> ExpandedTopStrip::measure(const Slot& slot, const QList<IslandStripOptions>& forms) const
{
    QList<double> widths;
    widths.reserve(forms.size());
    for (const IslandStripOptions& form : forms)
        widths.append(slot.view->idealWidth(form));
    return widths;
}

// Finds the slot by its view and does nothing if the side no longer holds it. Only this side is
// fitted again, as each side has its own available width.
void ExpandedTopStrip::contentChanged(Side which, IslandStripItemView* view)
{
    SideState& side = state(which);
    for (Slot& slot : side.entries) {
        if (slot.view != view)
            continue;
        QList<double> widths = measure(slot, side.forms);
        // Most ticks change a value but not its width: nothing to fit again then.
        if (widths == slot.widths)
            return;
        // Must be stored before fit, which reads the widths from the slot.
        slot.widths = std::move(widths);
        fit(which);
        return;
    }
}

// Takes the first candidate whose row fits, so the order of Metrics::candidates decides what is
// given up first. A candidate is a number of leading entries together with the index of the form
// they all use.
void ExpandedTopStrip::fit(Side which)
{
    SideState& side = state(which);
    const Metrics::SideWidths widths = Metrics::sideWidths(cameraGap());
    const double available = (which == Side::leading ? widths.leading : widths.trailing) + Metrics::fittingTolerance;
    // Spacing counts between items only: widths 20 and 30 with a spacing of 8 make 20 + 8 + 30 =
    // 58.
    const auto rowWidth = [&side](const Metrics::Candidate& candidate) {
        double total = 0;
        for (int index = 0; index < candidate.count; ++index)
            total += (index == 0 ? 0 : Metrics::itemSpacing) + side.entries.at(index).widths.value(candidate.form);
        return total;
    };
    Metrics::Candidate chosen;
    for (const Metrics::Candidate& candidate : Metrics::candidates(int(side.entries.size()), int(side.forms.size()))) {
        if (rowWidth(candidate) <= available) {
            chosen = candidate;
            break;
        }
    }
    side.shownCount = chosen.count;
    for (qsizetype index = 0; index < side.entries.size(); ++index) {
        IslandStripItemView* view = side.entries.at(index).view;
        if (index < chosen.count) {
            // Falls back to the full options if the chosen index has no form, as with an empty
            // list.
            view->setOptions(side.forms.value(chosen.form, m_options));
            view->show();
        } else {
            // An item without room keeps its entry and widths, so it can return in a later fit
            // without a rebuild.
            view->hide();
        }
    }
}

} // namespace NotchKit
