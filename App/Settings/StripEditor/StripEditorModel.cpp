/*
 * Predicts what the island's top row shows and turns clicks, keys and drops into layout writes.
 * The prediction joins three inputs: the stored layout, what each item has to show now, and the
 * widths the views report through setWidth(). Nothing derived is cached except the last snapshot,
 * which refreshFit() compares with a new one so that fitChanged goes out only on a real
 * difference. Layout edits end in write(), which announces the animation before it stores. A drag
 * runs from beginDrag() through updateDropTarget() to finishDrop() or finishRemoval(), and both of
 * these clear the drag state whether or not anything was changed.
 */
#include <App/Settings/StripEditor/StripEditorModel.h>

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/SystemStatusReading.h>
#include <NotchKit/Views/IslandStripItemView.h>
#include <NotchKit/Window/QtScreenListing.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QApplication>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace Brimvale {

namespace {

namespace Metrics = NotchKit::IslandStripMetrics;
using NotchKit::IslandStripLayout;

// The factory may be unset or may return null; both cases fall through to the live status. The
// scheduler is dereferenced on either path, so it must be set.
std::unique_ptr<NotchKit::IslandStatus> makeStatus(const StripEditorModel::Environment& environment)
{
    if (environment.systemStatus) {
        if (auto reader = environment.systemStatus())
            return std::make_unique<NotchKit::IslandStatus>(std::move(reader), *environment.scheduler);
    }
    return NotchKit::IslandStatus::live(*environment.scheduler);
}

// Takes the first screen in list order that has a notch, skipping screens without a description. A
// plain screen listed before a notched one therefore does not hide it, and 0 means that no listed
// screen has a housing.
double firstCameraGap(const StripEditorModel::Environment& environment)
{
    const std::vector<NotchKit::ListedScreen> screens = environment.screens ? environment.screens()
                                                                            : NotchKit::QtScreenListing().screens();
    for (const NotchKit::ListedScreen& screen : screens) {
        if (!screen.description)
            continue;
        const NotchKit::NotchGeometry geometry(*screen.description, false);
        if (geometry.hasNotch)
            return geometry.cameraGap();
    }
    return 0;
}

constexpr double settingsButton = HubDesign::HubSize::islandStripButton;

} // namespace

// The status and the camera gap are built from m_environment, not from the parameter, which has
// already been moved from. This depends on m_environment being declared before both of them in the
// class.
StripEditorModel::StripEditorModel(HubCore::ModuleRegistry& registry, NotchKit::NotchSettings& settings,
                                   Environment environment, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_settings(settings)
    , m_environment(std::move(environment))
    , m_status(makeStatus(m_environment))
    , m_cameraGap(firstCameraGap(m_environment))
{
    // Filled in once so that moveSelection() can call it without a test; calling an empty
    // std::function throws.
    if (!m_environment.beep)
        m_environment.beep = [] { QApplication::beep(); };
    // Taken before the connections, so the first signal is compared with the real starting state
    // and not with an empty snapshot.
    m_fit = snapshot();
    connect(&settings, &NotchKit::NotchSettings::changed, this, &StripEditorModel::refreshFit);
    connect(m_status.get(), &NotchKit::IslandStatus::changed, this, &StripEditorModel::refreshFit);
    connect(&registry, &HubCore::ModuleRegistry::enabledModuleIDsChanged, this, &StripEditorModel::refreshFit);
    // Covers the modules the registry holds at this moment. An indicator that comes or goes
    // changes hasContent(), and with it which items fit.
    for (HubCore::HubModule* module : registry.modules())
        connect(module, &HubCore::HubModule::compactIndicatorChanged, this, &StripEditorModel::refreshFit);
}

// Defined here because destroying the unique_ptr needs the full IslandStatus type, which the
// header only forward declares.
StripEditorModel::~StripEditorModel() = default;

Metrics::SideWidths StripEditorModel::sideWidths() const { return Metrics::sideWidths(m_cameraGap); }

double StripEditorModel::sideWidth(Side side) const
{
    const Metrics::SideWidths widths = sideWidths();
    return side == Side::leading ? widths.leading : widths.trailing;
}

double StripEditorModel::cameraSpace() const { return Metrics::cameraSpace(m_cameraGap); }

// Counts the leading width twice, which puts the camera's centre exactly at half the row.
// updateDropTarget() relies on this when it picks a side.
double StripEditorModel::rowWidth() const { return 2 * sideWidths().leading + 2 * rowPadding + cameraSpace(); }

QStringList StripEditorModel::moduleIDs() const
{
    QStringList ids;
    for (const HubCore::HubModule* module : m_registry.modules()) {
        if (module->hasCompactIndicator())
            ids.append(module->id());
    }
    return ids;
}

NotchKit::IslandStripLayout StripEditorModel::layout() const { return m_settings.stripLayout(moduleIDs()); }

QString StripEditorModel::name(const Item& item) const
{
    if (!item.isModule())
        return item.title().value_or(QString());
    const HubCore::HubModule* module = m_registry.module(item.moduleID());
    return module ? module->displayName() : QString();
}

bool StripEditorModel::isModuleOff(const Item& item) const
{
    return item.isModule() && !m_registry.isEnabled(item.moduleID());
}

// Built-in items are judged by their status reading, so they need no module and pass null for it.
bool StripEditorModel::hasContent(const Item& item) const
{
    if (!item.isModule())
        return NotchKit::IslandStripItemView::hasContent(item, *m_status, nullptr);
    // Asking whether it shows one now stands in for building the indicator on every question.
    const HubCore::HubModule* module = m_registry.module(item.moduleID());
    // The null test must come first. An item whose module the registry does not know counts as
    // having nothing to show.
    return module && m_registry.isEnabled(item.moduleID()) && module->showsCompactIndicator();
}

// Keeps the order of the list, since fit() and hiddenItems() both count from its front.
QList<StripEditorModel::Item> StripEditorModel::contentItems(const QList<Item>& list) const
{
    QList<Item> content;
    for (const Item& item : list) {
        if (hasContent(item))
            content.append(item);
    }
    return content;
}

QList<NotchKit::IslandStripOptions> StripEditorModel::forms(Side side) const
{
    return m_settings.stripOptions().forms(contentItems(layout().items(side)));
}

// Builds one list of widths for each form the options allow, all over the same items in the same
// order, and lets the metrics pick the form and the number of items that fit the side.
Metrics::Candidate StripEditorModel::fit(Side side) const
{
    const QList<Item> content = contentItems(layout().items(side));
    const NotchKit::IslandStripOptions options = m_settings.stripOptions();
    const QHash<Item, double> userWidths = m_widths.value(options);
    QList<QList<double>> lists;
    for (const NotchKit::IslandStripOptions& form : options.forms(content)) {
        const QHash<Item, double> formWidths = m_widths.value(form);
        QList<double> list;
        // A width not yet measured in this form falls back to the one in the user's options, then
        // to 0. If the form knows 30 for the first item, and only the user's options know 42 for
        // the second, the list is 30, 42. An item measured in neither takes no room until
        // setWidth() reports it.
        for (const Item& item : content)
            list.append(formWidths.value(item, userWidths.value(item, 0)));
        lists.append(list);
    }
    return Metrics::fitting(lists, sideWidth(side));
}

// The fit keeps a run from the front of each side's list and hides the rest. With five items that
// have content and a count of 3, those at indexes 3 and 4 are hidden. Items with nothing to show
// are not in this set; trayItems() adds them separately.
QSet<StripEditorModel::Item> StripEditorModel::hiddenItems() const
{
    QSet<Item> hidden;
    const NotchKit::IslandStripLayout current = layout();
    for (const Side side : IslandStripLayout::allSides) {
        const QList<Item> content = contentItems(current.items(side));
        const qsizetype count = std::min<qsizetype>(fit(side).count, content.size());
        for (qsizetype index = count; index < content.size(); ++index)
            hidden.insert(content.at(index));
    }
    return hidden;
}

QList<StripEditorModel::Item> StripEditorModel::shownItems(Side side) const
{
    const QSet<Item> hidden = hiddenItems();
    // Held here: items(side) answers a reference into the layout.
    const NotchKit::IslandStripLayout current = layout();
    QList<Item> shown;
    for (const Item& item : current.items(side)) {
        if (hasContent(item) && !hidden.contains(item))
            shown.append(item);
    }
    return shown;
}

QList<StripEditorModel::Item> StripEditorModel::idleItems() const
{
    QList<Item> idle;
    for (const Item& item : layout().items()) {
        if (!hasContent(item))
            idle.append(item);
    }
    return idle;
}

// The trailing list starts at the far right and runs toward the camera, so it is reversed to read
// left to right. Leading 1, 2 and trailing 3, 4 give 1, 2, 4, 3.
QList<StripEditorModel::Item> StripEditorModel::visualOrder() const
{
    const NotchKit::IslandStripLayout current = layout();
    QList<Item> order = current.leading;
    for (auto it = current.trailing.crbegin(); it != current.trailing.crend(); ++it)
        order.append(*it);
    return order;
}

QList<StripEditorModel::Item> StripEditorModel::trayItems() const
{
    const QSet<Item> hidden = hiddenItems();
    const QList<Item> order = visualOrder();
    QList<Item> tray;
    for (const Item& item : order) {
        if (hidden.contains(item))
            tray.append(item);
    }
    // A second pass, so that idle items follow all the hidden ones. The two groups cannot overlap,
    // because hidden items are taken only from those with content.
    for (const Item& item : order) {
        if (!hidden.contains(item) && !hasContent(item))
            tray.append(item);
    }
    return tray;
}

// Gives the form that the fit chose for the item's side. An item outside the layout, or on a side
// without any form, gets the user's own options.
NotchKit::IslandStripOptions StripEditorModel::rowOptions(const Item& item) const
{
    const std::optional<Side> side = layout().side(item);
    if (!side)
        return m_settings.stripOptions();
    const QList<NotchKit::IslandStripOptions> sideForms = forms(*side);
    if (sideForms.isEmpty())
        return m_settings.stripOptions();
    const int form = fit(*side).form;
    // The clamp needs a list that is not empty, which the test above ensures; otherwise its upper
    // bound would be -1, below the lower one.
    return sideForms.at(std::clamp<qsizetype>(form, 0, sideForms.size() - 1));
}

// Counts only items measured in the user's options, with a gap between each two of them. Three
// items of which two are measured at 40 and 60 need 100 plus one spacing. With none measured the
// answer is 0, not minus one spacing.
double StripEditorModel::neededWidth(const QList<Item>& items) const
{
    const QHash<Item, double> userWidths = m_widths.value(m_settings.stripOptions());
    double total = 0;
    int found = 0;
    for (const Item& item : items) {
        const auto width = userWidths.constFind(item);
        if (width == userWidths.cend())
            continue;
        total += *width;
        ++found;
    }
    return found == 0 ? 0 : total + (found - 1) * Metrics::itemSpacing;
}

// On an empty leading side the caret stands where the first item would begin. On the trailing side
// it stands in the middle of the gap that the row leaves between the settings button and its first
// item.
double StripEditorModel::emptyCaretX(Side side) const
{
    if (side == Side::leading)
        return rowPadding;
    return rowWidth() - rowPadding - settingsButton - Metrics::itemSpacing / 2;
}

// Tells where an item that is in the layout but not drawn would stand among the drawn ones. Items
// outside the layout and items already shown have no mark.
std::optional<double> StripEditorModel::placeMark(const Item& item) const
{
    const NotchKit::IslandStripLayout current = layout();
    const std::optional<Side> side = current.side(item);
    if (!side)
        return std::nullopt;
    const QList<Item> shown = shownItems(*side);
    if (shown.contains(item))
        return std::nullopt;
    const qsizetype index = NotchKit::IslandStripDrop::shownIndex(item, shown, current.items(*side));
    return NotchKit::IslandStripDrop::caretX(*side, shown, m_frames, index, emptyCaretX(*side));
}

// An equal value returns before the signal, here and in the setters below, so a view may set the
// same state again without starting another round of updates.
void StripEditorModel::setSelection(const std::optional<Item>& item)
{
    if (item == m_selection)
        return;
    m_selection = item;
    Q_EMIT selectionChanged();
}

void StripEditorModel::setDropTarget(const std::optional<StripDropTarget>& target)
{
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    Q_EMIT dropTargetChanged();
}

void StripEditorModel::setReducesMotion(bool on)
{
    if (on == m_reducesMotion)
        return;
    m_reducesMotion = on;
    Q_EMIT reducesMotionChanged();
}

void StripEditorModel::setFrame(const Item& item, const QRectF& frame)
{
    // A NaN does not equal itself, so it would get past the comparison below and emit on every
    // call; it would also spoil the caret positions worked out from the frames.
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
        || !std::isfinite(frame.height()))
        return;
    const auto known = m_frames.constFind(item);
    if (known != m_frames.cend() && *known == frame)
        return;
    m_frames.insert(item, frame);
    Q_EMIT framesChanged();
}

void StripEditorModel::removeFrame(const Item& item)
{
    if (m_frames.remove(item) > 0)
        Q_EMIT framesChanged();
}

// The width is stored before refreshFit() runs, because the fit reads it from m_widths. A width of
// 0 is accepted as a measurement, and an unchanged one ends here, which lets repeated measuring
// settle.
void StripEditorModel::setWidth(const NotchKit::IslandStripOptions& form, const Item& item, double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    QHash<Item, double>& inner = m_widths[form];
    const auto known = inner.constFind(item);
    if (known != inner.cend() && *known == width)
        return;
    inner.insert(item, width);
    Q_EMIT widthsChanged();
    refreshFit();
}

HubDesign::HubAnimation StripEditorModel::layoutAnimation() const
{
    return HubDesign::HubMotion::resolved(HubDesign::HubMotion::resize, m_reducesMotion);
}

// The signal must come before the store: the row uses it to record where its items stand while the
// old layout is still in place. No layout at all means the standard one.
void StripEditorModel::write(const std::optional<NotchKit::IslandStripLayout>& layout)
{
    Q_EMIT layoutWillChange(layoutAnimation());
    m_settings.setStripLayout(layout);
}

// The mutation works on a copy. If that copy ends up equal to the current layout, there is neither
// a write nor an animation.
void StripEditorModel::change(const Mutation& mutation)
{
    NotchKit::IslandStripLayout edited = layout();
    mutation(edited);
    if (edited == layout())
        return;
    write(edited);
}

// Compares the free room using all items of each side, idle ones included, at their widths in the
// user's options. With sides of 250 each, needs of 200 and 120 leave 50 and 130, so the item goes
// trailing. Free room may be negative when a side is overfull, and a tie goes to leading.
void StripEditorModel::add(const Item& item)
{
    const NotchKit::IslandStripLayout current = layout();
    const Metrics::SideWidths widths = sideWidths();
    const double leadingFree = widths.leading - neededWidth(current.leading);
    const double trailingFree = widths.trailing - neededWidth(current.trailing);
    const Side side = leadingFree < trailingFree ? Side::trailing : Side::leading;
    change([&](NotchKit::IslandStripLayout& edited) { edited.add(item, side); });
    setSelection(item);
}

// The selection is dropped before the write, so views that react to the new layout do not find a
// selected item that has just left it.
void StripEditorModel::remove(const Item& item)
{
    if (m_selection == item)
        setSelection(std::nullopt);
    change([&](NotchKit::IslandStripLayout& edited) { edited.remove(item); });
}

// Writes directly instead of through change(), so the write and its signal happen even if the
// layout already equals the standard one.
void StripEditorModel::restoreStandard()
{
    write(std::nullopt);
    setSelection(std::nullopt);
}

// Runs across the row from left to right and then through the tray. An item occurs once, since the
// tray takes only items that are hidden or have nothing to show.
QList<StripEditorModel::Item> StripEditorModel::keyboardOrder() const
{
    QList<Item> order = shownItems(Side::leading);
    const QList<Item> trailing = shownItems(Side::trailing);
    for (auto it = trailing.crbegin(); it != trailing.crend(); ++it)
        order.append(*it);
    order.append(trayItems());
    return order;
}

// Without a selection the first key press only selects the first item, and nothing moves yet.
void StripEditorModel::moveSelection(bool towardLeft)
{
    if (!m_selection) {
        const QList<Item> order = keyboardOrder();
        if (!order.isEmpty())
            setSelection(order.first());
        return;
    }
    const Item item = *m_selection;
    const NotchKit::IslandStripLayout current = layout();
    if (!current.canMoveVisually(item, towardLeft)) {
        m_environment.beep();
        return;
    }
    const std::optional<Side> side = current.side(item);
    // For a drawn item, moveVisually() is told which items are shown on both sides, so it can tell
    // visible neighbours from hidden ones. The set is gathered before the edit and captured by
    // reference, which holds because change() runs the mutation at once.
    if (side && shownItems(*side).contains(item)) {
        QSet<Item> shown;
        for (const Side each : IslandStripLayout::allSides) {
            for (const Item& one : shownItems(each))
                shown.insert(one);
        }
        change([&](NotchKit::IslandStripLayout& edited) {
            edited.moveVisually(item, towardLeft, [&shown](const Item& one) { return shown.contains(one); });
        });
        return;
    }
    change([&](NotchKit::IslandStripLayout& edited) { edited.moveVisually(item, towardLeft); });
}

// The neighbour is looked up before the removal, while the item still has a place in the order. In
// 1, 2, 3, removing 2 selects 3, removing 3 selects 2, and removing the only item selects nothing.
void StripEditorModel::removeSelection()
{
    if (!m_selection)
        return;
    const Item item = *m_selection;
    const QList<Item> order = keyboardOrder();
    std::optional<Item> next;
    const qsizetype index = order.indexOf(item);
    if (index >= 0) {
        if (index + 1 < order.size())
            next = order.at(index + 1);
        else if (index >= 1)
            next = order.at(index - 1);
    }
    // remove() clears the selection itself, so the neighbour can only be selected afterwards.
    remove(item);
    setSelection(next);
}

// The serial rises even when the same payload is dragged again, while dragChanged is emitted only
// for a different one. Dragging the standard set leaves the selection as it was.
QMimeData* StripEditorModel::beginDrag(const StripDragPayload& payload)
{
    ++m_dragSerial;
    if (payload != m_drag) {
        m_drag = payload;
        Q_EMIT dragChanged();
    }
    setDropTarget(std::nullopt);
    if (const StripDragPayload::Item* dragged = payload.asItem())
        setSelection(dragged->item);
    return payload.mimeData();
}

// Without a drag, or with an x that is not finite, the last target stays as it is.
void StripEditorModel::updateDropTarget(QPointF point)
{
    if (!m_drag || !std::isfinite(point.x()))
        return;
    if (m_drag->isStandardSet()) {
        setDropTarget(StripDropTarget::wholeRow());
        return;
    }
    const Item moving = m_drag->asItem()->item;
    // Half the row is the centre of the camera, so each half belongs to one side.
    const Side side = point.x() < rowWidth() / 2 ? Side::leading : Side::trailing;
    QList<Item> shown = shownItems(side);
    shown.removeAll(moving);
    const NotchKit::IslandStripDrop::Target target = NotchKit::IslandStripDrop::target(side, shown, m_frames, moving,
                                                                                       point.x(), emptyCaretX(side));
    // The target counts among shown items only, but the layout also holds hidden and idle ones, so
    // the index is translated to the full list. The moving item is taken out of both lists first,
    // so it does not count as its own neighbour.
    QList<Item> list = layout().items(side);
    list.removeAll(moving);
    const qsizetype index = NotchKit::IslandStripDrop::listIndex(target.index, shown, list);
    setDropTarget(StripDropTarget::position(side, index, target.caretX));
}

// Changes the layout only if the token can be read and matches the expected payload; a missing or
// foreign token writes nothing. The drag and the target are cleared in every case, whichever drag
// is current, so a late call has to be checked against dragSerial() beforehand.
void StripEditorModel::finishDrop(const std::optional<QString>& token, const std::optional<StripDragPayload>& expected,
                                  const StripDropTarget& target)
{
    const std::optional<StripDragPayload> payload = token ? StripDragPayload::fromToken(*token) : std::nullopt;
    if (payload && payload->isStandardSet()) {
        if (expected && expected->isStandardSet())
            restoreStandard();
    } else if (payload && payload == expected) {
        // An item needs a position to land on; a whole-row target changes nothing for it.
        if (const StripDropTarget::Position* position = target.asPosition()) {
            const Item item = payload->asItem()->item;
            change([&](NotchKit::IslandStripLayout& edited) { edited.insert(item, position->side, position->index); });
            setSelection(item);
        }
    }
    if (m_drag) {
        m_drag.reset();
        Q_EMIT dragChanged();
    }
    setDropTarget(std::nullopt);
}

// Removes only an item that was dragged out of the row and matches the expected payload. The
// standard set has no item, so asItem() is tested before fromRow is read.
void StripEditorModel::finishRemoval(const std::optional<QString>& token,
                                     const std::optional<StripDragPayload>& expected)
{
    const std::optional<StripDragPayload> payload = token ? StripDragPayload::fromToken(*token) : std::nullopt;
    if (payload && payload->asItem() && payload->asItem()->fromRow && payload == expected)
        remove(payload->asItem()->item);
    if (m_drag) {
        m_drag.reset();
        Q_EMIT dragChanged();
    }
    setDropTarget(std::nullopt);
}

// The forms are listed for every layout item in layout order, so a switch of form is noticed even
// when the shown items and the tray stay the same.
StripEditorModel::FitSnapshot StripEditorModel::snapshot() const
{
    FitSnapshot taken{shownItems(Side::leading), shownItems(Side::trailing), trayItems(), {}};
    for (const Item& item : layout().items())
        taken.forms.append(rowOptions(item));
    return taken;
}

void StripEditorModel::refreshFit()
{
    FitSnapshot now = snapshot();
    if (now == m_fit)
        return;
    // Stored before the signal. A view that measures itself again in response comes back here
    // through setWidth() and is compared with the new state, so the exchange ends once nothing
    // differs.
    m_fit = std::move(now);
    Q_EMIT fitChanged();
}

} // namespace Brimvale
