/*
 * Shows the focus timer and keep-awake as a row of small labels, all brought up to date by sync.
 * State changes, environment changes, showing the view and its own tick all lead there. Each sync
 * drops the old tick, reads the models afresh and, for a running timer on screen, schedules one
 * next tick, so the countdown carries itself on. Hiding the view breaks that chain and showing it
 * starts it again.
 */
#include <ModuleTools/Views/ToolsCompactView.h>

#include <ModuleTools/Monitoring/FocusTimer.h>
#include <ModuleTools/Monitoring/KeepAwake.h>
#include <ModuleTools/Views/ToolDurationText.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModuleTools {

namespace {

QLabel* stripLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Fixed to the size of its text, so the row neither stretches nor squeezes a label.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QFont symbolFont() { return HubDesign::SystemSymbol::font(HubDesign::HubFont::compactIndicator().pixelSize()); }

} // namespace

// Keeps references to the models and the scheduler, so they must outlive the view.
ToolsCompactView::ToolsCompactView(KeepAwake& keepAwake, FocusTimer& focus, HubCore::Scheduler& scheduler,
                                   QWidget* parent)
    : QWidget(parent)
    , m_keepAwake(keepAwake)
    , m_focus(focus)
    , m_scheduler(scheduler)
    , m_timerSymbol(stripLabel({}, symbolFont(), this))
    , m_timerText(stripLabel({}, HubDesign::HubFont::compactIndicator(), this))
    , m_cup(stripLabel(HubDesign::SystemSymbol::text(u"cup.and.saucer.fill"), symbolFont(), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    row->addWidget(m_timerSymbol, 0, Qt::AlignVCenter);
    row->addWidget(m_timerText, 0, Qt::AlignVCenter);
    row->addWidget(m_cup, 0, Qt::AlignVCenter);
    // The timer symbol only decorates the text beside it, while the cup stands alone and therefore
    // gets a spoken name.
    HubDesign::hideFromAccessibility(m_timerSymbol);
    m_cup->setAccessibleName(tr("Keep Awake"));
    setTextColor(m_cup, HubDesign::HubColor::Notch::textPrimary());
    connect(&focus, &FocusTimer::stateChanged, this, &ToolsCompactView::sync);
    connect(&keepAwake, &KeepAwake::isActiveChanged, this, &ToolsCompactView::sync);
    HubDesign::IslandEnvironment::follow(this, [this] { sync(); });
    // Sets the first texts and visibility, as the signals above report only later changes.
    sync();
}

bool ToolsCompactView::hasContent(const KeepAwake& keepAwake, const FocusTimer& focus)
{
    return keepAwake.isActive() || !focus.isIdle();
}

void ToolsCompactView::sync()
{
    // Dropped before anything else, so a paused or idle timer leaves no tick behind and a running
    // one never has two.
    m_tick.reset();
    const auto* running = std::get_if<FocusTimer::Running>(&m_focus.state());
    const auto* paused = std::get_if<FocusTimer::Paused>(&m_focus.state());
    m_timerSymbol->setVisible(running || paused);
    m_timerText->setVisible(running || paused);
    m_cup->setVisible(m_keepAwake.isActive());
    if (running) {
        // The time left is worked out from the end time on each pass instead of counted down, so
        // late ticks add no drift.
        const double left = ToolDurationText::secondsLeft(running->endsAt, m_scheduler.clock().wallNow());
        m_timerSymbol->setText(HubDesign::SystemSymbol::text(u"timer"));
        m_timerText->setText(ToolDurationText::format(left));
        setTextColor(m_timerSymbol, HubDesign::HubColor::Notch::textPrimary());
        setTextColor(m_timerText, HubDesign::HubColor::Notch::textPrimary());
        // Waits just until the shown second changes: with 61.4 left the text is 1:02 and the next
        // pass comes after 0.4. A hidden view schedules nothing.
        if (isVisible())
            m_tick = m_scheduler.after(ToolDurationText::untilNextChange(left), [this] { sync(); });
    } else if (paused) {
        const QColor secondary = HubDesign::HubColor::Notch::textSecondary(
            HubDesign::IslandEnvironment::increasesContrast(this));
        m_timerSymbol->setText(HubDesign::SystemSymbol::text(u"pause.fill"));
        // The remaining time stands still during a pause, so this branch needs no tick.
        m_timerText->setText(ToolDurationText::format(paused->remaining));
        setTextColor(m_timerSymbol, HubDesign::HubColor::Notch::textPrimary());
        setTextColor(m_timerText, secondary);
    }
    // The row's width changes with its texts and hidden labels, so the view is resized to fit
    // after each pass.
    adjustSize();
}

void ToolsCompactView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refreshes a countdown that stood still while hidden; the widget already counts as visible
    // here, so sync can start the tick.
    sync();
}

void ToolsCompactView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tick.reset();
}

} // namespace ModuleTools
