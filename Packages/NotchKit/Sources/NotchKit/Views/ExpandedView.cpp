/*
 * Keeps the open island's widgets in step with the view model and reports back how tall they want
 * to be. Model signals lead to rebuildModules() or stateChanged(), which both end in showPage();
 * the activity center's signal leads to syncRow(), which makes or removes the inline row. Changes
 * to the column's layout come back through the event filter to measure(), which hands the height
 * to the model. The column layout keeps a fixed order that the insert positions rely on: inline
 * row, tab bar, page or empty state, then a stretch.
 */
#include <NotchKit/Views/ExpandedView.h>

#include <NotchKit/Geometry/NotchMetrics.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/ExpandedTopStrip.h>
#include <NotchKit/Views/ViewTransition.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/NotchTabBar.h>
#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace NotchKit {

namespace {

namespace HubIsland = HubDesign::HubIsland;
namespace HubMotion = HubDesign::HubMotion;

// Rounds up so that a fractional length is never cut short: 10.2 becomes 11, while 10.0 stays 10.
int points(double value) { return static_cast<int>(std::ceil(value)); }

} // namespace

ExpandedView::ExpandedView(NotchViewModel& model, QSizeF islandSize, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_scheduler(scheduler)
    , m_islandSize(islandSize)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, points(HubIsland::expandedBottomPadding));
    stack->setSpacing(0);

    m_topStrip = new ExpandedTopStrip(model, scheduler, this);
    m_topStrip->setFixedHeight(points(NotchMetrics::expandedStripHeight(model.geometry())));
    stack->addWidget(m_topStrip);
    stack->addSpacing(points(HubIsland::expandedTopSpacing));

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_column = new QWidget(m_scrollArea);
    m_column->setAutoFillBackground(false);
    m_columnLayout = new QVBoxLayout(m_column);
    const int side = points(HubIsland::expandedHorizontalPadding);
    m_columnLayout->setContentsMargins(side, 0, side, 0);
    m_columnLayout->setSpacing(points(HubIsland::expandedSectionSpacing));
    // Keeps a short column at the top of a taller island.
    m_columnLayout->addStretch(1);
    m_scrollArea->setWidget(m_column);
    // The column's layout requests are the sign that its content changed height, so the filter has
    // to watch the column and not this widget.
    m_column->installEventFilter(this);
    stack->addWidget(m_scrollArea, 1);

    setFixedSize(islandSize.toSize());

    connect(&model, &NotchViewModel::modulesChanged, this, &ExpandedView::rebuildModules);
    connect(&model, &NotchViewModel::stateChanged, this, &ExpandedView::stateChanged);
    connect(&model, &NotchViewModel::geometryChanged, this,
            [this] { m_topStrip->setFixedHeight(points(NotchMetrics::expandedStripHeight(m_model.geometry()))); });
    connect(&model.activityCenter(), &ActivityCenter::currentChanged, this, &ExpandedView::currentActivityChanged);

    // Set before the first page is built, so that a state change that keeps this tab does nothing
    // in stateChanged().
    m_shownTab = tab();
    rebuildModules();
    // An activity that is current when the island opens is shown inline as well.
    const std::optional<NotchActivity>& current = model.activityCenter().current();
    // Remembering the id here keeps a later signal about the same activity from starting its
    // inline time again.
    m_inlineKey = current ? std::optional(current->id()) : std::nullopt;
    showInlineActivity(current);
}

void ExpandedView::setIslandSize(QSizeF size)
{
    if (size == m_islandSize)
        return;
    m_islandSize = size;
    setFixedSize(size.toSize());
}

// An empty id stands for an island that is not expanded.
QString ExpandedView::tab() const { return m_model.state().isExpanded() ? m_model.state().tab() : QString(); }

// Shows either the tab bar with a page or the empty state, never both. The deleted widgets are
// held in QPointers, which turn null by themselves, so the null checks here and in showPage() stay
// valid without a reset.
void ExpandedView::rebuildModules()
{
    const std::vector<HubDesign::NotchTab> tabs = m_model.tabs();
    if (tabs.empty()) {
        delete m_tabBar;
        delete m_page;
        m_pageModuleID.clear();
        if (!m_emptyState) {
            m_emptyState = new HubDesign::NotchEmptyState(QStringLiteral("square.grid.2x2"), tr("No modules are on"),
                                                          tr("Turn one on in settings."), m_column);
            // The last layout item is the stretch, so count() - 1 is the place just before it: 0
            // in a bare column, 1 under an inline row.
            m_columnLayout->insertWidget(m_columnLayout->count() - 1, m_emptyState);
        }
        return;
    }
    delete m_emptyState;
    if (!m_tabBar) {
        m_tabBar = new HubDesign::NotchTabBar(m_column);
        // Below the inline row, when one shows.
        m_columnLayout->insertWidget(m_row ? m_columnLayout->indexOf(m_row) + 1 : 0, m_tabBar);
        connect(m_tabBar, &HubDesign::NotchTabBar::selectionChanged, this,
                [this](const QString& id) { m_model.send(NotchStateMachine::Event::tabSelected(id)); });
    }
    m_tabBar->setTabs(tabs);
    m_tabBar->setSelection(tab());
    // The page changes here because of the set of modules and not by a tab choice, so it appears
    // without a fade.
    showPage(std::nullopt);
}

void ExpandedView::showPage(const std::optional<HubDesign::HubAnimation>& animation)
{
    const QString moduleID = tab();
    HubCore::HubModule* module = m_model.registry().module(moduleID);
    // A page that already belongs to the open tab is kept, so switching some other module on or
    // off does not throw away what the page holds.
    if (m_page && module && m_pageModuleID == moduleID)
        return;
    delete m_page;
    // Stays empty when no page results from the steps below, so the id names a module only while
    // its page exists.
    m_pageModuleID.clear();
    if (!module || !m_tabBar)
        return;
    m_page = module->expandedView(m_column);
    if (!m_page)
        return;
    // The page must belong to the column even if the module gave it another parent. Changing a
    // widget's parent hides it, which is one reason for the show() below.
    m_page->setParent(m_column);
    m_pageModuleID = moduleID;
    m_columnLayout->insertWidget(m_columnLayout->indexOf(m_tabBar) + 1, m_page);
    m_page->show();
    if (animation)
        ViewTransition::fade(m_page, ViewTransition::Direction::insertion,
                             HubMotion::resolved(*animation, m_model.reducesMotion()));
}

void ExpandedView::stateChanged(const HubDesign::HubAnimation& animation)
{
    const QString current = tab();
    // The state can change without the tab changing; only a new tab needs a new page. Leaving the
    // expanded state counts as a change to the empty tab.
    if (current == m_shownTab)
        return;
    m_shownTab = current;
    if (m_tabBar)
        m_tabBar->setSelection(current);
    showPage(animation);
    // Heights are kept per tab, so the new tab is reported at once, even when its page is as tall
    // as the last one.
    measure();
}

void ExpandedView::currentActivityChanged()
{
    const std::optional<NotchActivity>& current = m_model.activityCenter().current();
    const std::optional<QUuid> key = current ? std::optional(current->id()) : std::nullopt;
    // The same id does not start a new cycle, so an activity whose inline time has run out is not
    // brought back by a later signal.
    if (key == m_inlineKey) {
        syncRow(std::nullopt);
        return;
    }
    m_inlineKey = key;
    showInlineActivity(current);
}

void ExpandedView::showInlineActivity(const std::optional<NotchActivity>& activity)
{
    // Starting again cancels the previous cycle's pending hide.
    m_inlineTask.reset();
    if (!activity) {
        m_inlineActivityID.reset();
        syncRow(std::nullopt);
        return;
    }
    // Must be set before syncRow(), which shows a row only when this id matches the current
    // activity.
    m_inlineActivityID = activity->id();
    syncRow(m_model.reducesMotion() ? HubMotion::reduced : HubMotion::contentIn);
    // An activity without a duration gets no timer: its row stays until it is dismissed or another
    // activity becomes current. For the others the inline time is the fixed token below, not the
    // activity's own duration.
    if (!activity->duration())
        return;
    // Counted from the start of the fade-in, its delay included.
    m_inlineTask = m_scheduler.after(HubDesign::HubTiming::inlineActivityDuration, [this] { hideInlineActivity(); });
}

void ExpandedView::hideInlineActivity()
{
    // Clears only the shown id. m_inlineKey still names the activity, which marks its cycle as
    // used up.
    m_inlineActivityID.reset();
    syncRow(m_model.reducesMotion() ? HubMotion::reduced : HubMotion::contentOut);
}

void ExpandedView::syncRow(const std::optional<HubDesign::HubAnimation>& animation)
{
    const std::optional<NotchActivity>& current = m_model.activityCenter().current();
    // For example, with activity A current and A's id stored the row is wanted; once the id is
    // cleared, or B is current while A's id is stored, it is not.
    const bool wanted = current && m_inlineActivityID && current->id() == *m_inlineActivityID;
    if (m_row && wanted && m_row->activity().id() == current->id())
        return;
    if (m_row) {
        InlineActivityRow* leaving = m_row;
        // Cleared before the fade, because the leaving widget outlives this call and must no
        // longer count as the row.
        m_row = nullptr;
        // Only a row whose time ran out fades; a row of an activity that is gone leaves at once.
        if (animation && !wanted && current && leaving->activity().id() == current->id())
            ViewTransition::fade(leaving, ViewTransition::Direction::removal, *animation);
        else
            delete leaving;
    }
    if (!wanted)
        return;
    // Copied for the dismiss handler, which runs later, when `current` may already refer to
    // another activity or to none.
    const QUuid id = current->id();
    m_row = new InlineActivityRow(
        *current, [this, id] { m_model.activityCenter().dismiss(id); }, m_column);
    m_columnLayout->insertWidget(0, m_row);
    m_row->show();
    if (animation)
        ViewTransition::fade(m_row, ViewTransition::Direction::insertion, *animation);
}

bool ExpandedView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed and then passed on, since the column still has to lay itself out.
    if (watched == m_column && event->type() == QEvent::LayoutRequest)
        measure();
    return QWidget::eventFilter(watched, event);
}

void ExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor does not measure, so showing the view makes sure that the model has a
    // height.
    measure();
}

// Works out the height the column wants at the island's width, not the height it has now. Content
// that wraps grows as the width shrinks, so a layout with height for width is asked for that
// width.
void ExpandedView::measure()
{
    const int width = static_cast<int>(m_islandSize.width());
    QLayout* layout = m_column->layout();
    const double height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                      : layout->totalSizeHint().height();
    const QString current = tab();
    // Repeated layout requests with the same result end here. Both values are stored before the
    // model is called, so a measurement set off by the model's answer finds them up to date and
    // does not report again.
    if (m_reportedHeight && *m_reportedHeight == height && m_reportedTab == current)
        return;
    m_reportedHeight = height;
    m_reportedTab = current;
    m_model.setExpandedContentHeight(height, current);
}

} // namespace NotchKit
