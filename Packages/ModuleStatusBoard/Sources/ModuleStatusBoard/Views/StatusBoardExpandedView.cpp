/*
 * Shows the board as a page that is thrown away and built again whenever the rows or the accept
 * setting change. A rebuild compares the new row IDs with those shown before to decide whether the
 * change is animated and which rows count as arrived. Apart from that, a single scheduled task
 * keeps the age texts current: it updates every row, then plans itself for the earliest moment one
 * of the texts changes. It is armed only while the page is visible, so showing the page restarts
 * it and hiding it cancels it.
 */
#include <ModuleStatusBoard/Views/StatusBoardExpandedView.h>

#include <ModuleStatusBoard/Board/StatusBoard.h>
#include <ModuleStatusBoard/Models/StatusBoardSettings.h>
#include <ModuleStatusBoard/Views/StatusRowView.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleStatusBoard {

namespace {

// Taken out of the page at once, deleted once the current event (perhaps its own click) is over.
void discard(QWidget* widget)
{
    // On the first rebuild there is no empty state or header yet, and a QPointer turns null when
    // its widget is deleted elsewhere.
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    // Without a parent nobody else would delete the widget, so this call is what frees it.
    widget->deleteLater();
}

} // namespace

StatusBoardExpandedView::StatusBoardExpandedView(StatusBoard& board, StatusBoardSettings& settings,
                                                 HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_board(board)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_layout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_listChange = new HubDesign::ListChangeAnimation(this, m_layout);
    // The Maximum policy makes the height hint an upper limit, so the page takes the full width
    // but does not stretch down over spare room.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    connect(&board, &StatusBoard::rowsChanged, this, &StatusBoardExpandedView::rebuild);
    connect(&settings, &StatusBoardSettings::acceptsStatusesChanged, this, &StatusBoardExpandedView::rebuild);
    // The first build is never animated and arms no tick, since the page is not visible during
    // construction; showEvent starts the clock later.
    rebuild();
    // The empty state, Clear All and the rows follow the environment themselves.
    HubDesign::IslandEnvironment::follow(this, [this] { applyHeaderColor(); });
}

// Skips the views that have been deleted, so callers need no null check.
QList<StatusRowView*> StatusBoardExpandedView::rowViews() const
{
    QList<StatusRowView*> views;
    for (const auto& view : m_rowViews)
        if (view)
            views << view;
    return views;
}

// Runs both when the environment changes and when a header is built. An empty page has no header
// text, so there is nothing to colour then.
void StatusBoardExpandedView::applyHeaderColor()
{
    if (m_headerText)
        m_headerText->setColor(
            HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this)));
}

void StatusBoardExpandedView::clearContent()
{
    discard(m_emptyState);
    discard(m_header);
    for (const auto& view : std::as_const(m_rowViews))
        discard(view);
    m_rowViews.clear();
    m_emptyState = nullptr;
    m_header = nullptr;
    // These two are children of the header and are deleted with it. They are plain pointers that
    // would not turn null by themselves, so they are cleared here.
    m_headerText = nullptr;
    m_clearAll = nullptr;
    m_emptyStateAccepting.reset();
}

// The order matters: the old height and IDs are taken before the content is cleared, and the ages
// are filled in before the list change plays.
void StatusBoardExpandedView::rebuild()
{
    const QList<StatusRow>& rows = m_board.rows();
    QList<StatusRow::ID> ids;
    ids.reserve(rows.size());
    for (const StatusRow& row : rows)
        ids << row.id;
    const bool accepting = m_settings.acceptsStatuses();
    // Only an empty page depends on the setting.
    if (rows.isEmpty() && m_emptyState && m_emptyStateAccepting == accepting)
        return;

    // A new update of the row already first keeps the sequence, and is not animated.
    const bool sequenceChanged = ids != m_shownIDs;
    // A hidden page just takes its new content, as nobody would see it move.
    const bool animates = sequenceChanged && isVisible();
    const int fromHeight = height();
    // A copy, because m_shownIDs is overwritten before the loop below asks which rows are new.
    const QList<StatusRow::ID> previousIDs = m_shownIDs;
    clearContent();
    m_shownIDs = ids;

    QList<QWidget*> arrived;
    if (rows.isEmpty()) {
        m_emptyState = accepting ? new HubDesign::NotchEmptyState(
                           QStringLiteral("terminal"),
                           QCoreApplication::translate("StatusBoardExpandedView", "No statuses yet"),
                           QCoreApplication::translate(
                               "StatusBoardExpandedView",
                               "Send one with \u201C"
                               "Brimvale status\u201D from a terminal or a script, or with the Show Status "
                               "in Brimvale action."),
                           this)
                                 : new HubDesign::NotchEmptyState(
                                     QStringLiteral("terminal"),
                                     QCoreApplication::translate("StatusBoardExpandedView", "Not accepting statuses"),
                                     QCoreApplication::translate("StatusBoardExpandedView",
                                                                 "Turn on \u201C"
                                                                 "Accept statuses from automation and the command line"
                                                                 "\u201D in Status Board "
                                                                 "settings."),
                                     this);
        m_emptyStateAccepting = accepting;
        m_layout->addWidget(m_emptyState);
    } else {
        m_header = new QWidget(this);
        auto* header = new QHBoxLayout(m_header);
        header->setContentsMargins(0, 0, 0, 0);
        header->setSpacing(0);
        m_headerText = new HubDesign::OneLineText(
            QCoreApplication::translate("StatusBoardExpandedView", "Newest first"), m_header);
        m_headerText->setFont(HubDesign::HubFont::caption());
        applyHeaderColor();
        // Clearing is the board's alone: limits, throttle and peeks stay as they are.
        m_clearAll = new HubDesign::PillButton(
            HubDesign::PillButton::Kind::neutral, QCoreApplication::translate("StatusBoardExpandedView", "Clear All"),
            QStringLiteral("xmark"), [this] { m_board.removeAll(); }, m_header);
        header->addWidget(m_headerText, 0, Qt::AlignVCenter);
        const int minimumGap = static_cast<int>(HubDesign::HubSpacing::s8);
        // The spacer pushes Clear All to the far edge and keeps a minimum gap when the header is
        // narrow.
        header->addSpacerItem(new QSpacerItem(minimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        header->addWidget(m_clearAll, 0, Qt::AlignVCenter);
        m_layout->addWidget(m_header);

        for (const StatusRow& row : rows) {
            auto* view = new StatusRowView(row, this);
            m_layout->addWidget(view);
            m_rowViews << view;
            // If A and B were shown and the board now holds C, A, B, only C has arrived. If it
            // holds B, A instead, the sequence has changed and is animated, but no row counts as
            // arrived.
            if (!previousIDs.contains(row.id))
                arrived << view;
        }
    }
    tick();
    if (animates)
        m_listChange->play(fromHeight, arrived);
}

// Dropping the old task first means that at most one is pending, however often rebuilds and show
// events call this.
void StatusBoardExpandedView::tick()
{
    m_tick.reset();
    const double now = m_scheduler.clock().now();
    double next = std::numeric_limits<double>::infinity();
    for (auto* view : rowViews()) {
        const double age = now - view->row().updatedAt;
        view->showAge(age);
        // The shortest wait wins: with waits of 12 and 40 the task runs after 12, then every age
        // is worked out again from the clock. Without rows the wait stays infinite and nothing is
        // scheduled.
        next = std::min(next, StatusRowView::untilTextChanges(age));
    }
    // The times only count while someone can see them.
    if (isVisible() && std::isfinite(next))
        m_tick = m_scheduler.after(next, [this] { tick(); });
}

void StatusBoardExpandedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The ages stood still while the page was hidden, so they are brought up to date before the
    // next wait is planned.
    tick();
}

void StatusBoardExpandedView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tick.reset();
}

} // namespace ModuleStatusBoard
