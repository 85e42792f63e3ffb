/*
 * Shows the focus timer and passes button presses on to it. Presses change the timer or its
 * settings, and their signals come back to rebuild, which replaces the chips or bar and the
 * buttons to suit the state. It ends in redraw, which writes the time, sets the bar and colors,
 * and arms one tick for the next visible change. That tick calls redraw again, so the card holds
 * no countdown of its own and reads the time left anew at each drawing.
 */
#include <ModuleTools/Views/FocusCard.h>

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/FocusTimer.h>
#include <ModuleTools/Views/ToolCardTitle.h>
#include <ModuleTools/Views/ToolChip.h>
#include <ModuleTools/Views/ToolDurationText.h>
#include <ModuleTools/Views/ToolProgressBar.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ModuleTools {

namespace {

// Changes a copy of the label's own palette, so the roles other than the text color stay as they
// were.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The layout belongs to `host`. It has no margins, so nested rows stay flush with each other, and
// a fractional spacing is cut to a whole number.
QHBoxLayout* row(QWidget* host, double spacing)
{
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(spacing));
    return layout;
}

} // namespace

FocusCard::FocusCard(FocusTimer& focus, HubCore::Scheduler& scheduler, QWidget* parent)
    : NotchCard(parent)
    , m_focus(focus)
    , m_scheduler(scheduler)
    , m_title(new ToolCardTitle(tr("Focus"), QStringLiteral("timer"), this))
    , m_time(new QLabel(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(HubDesign::HubFont::timerValue());
    addWidget(m_title);
    addWidget(m_time);
    // This host and the one for the controls stay in the card for good. Only the area inside them
    // is swapped by rebuild, which keeps the order of time, progress and controls.
    auto* progressHost = new QWidget(this);
    // The bar runs the card's width.
    progressHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_progressLayout = row(progressHost, 0);
    addWidget(progressHost);
    contentLayout()->addStretch(1);
    auto* controlsHost = new QWidget(this);
    m_controlsLayout = row(controlsHost, 0);
    addWidget(controlsHost);
    // The state and the chosen minutes decide which widgets exist and which chip is selected, so
    // they need a rebuild. A new length of the countdown only changes what is drawn.
    connect(&focus, &FocusTimer::stateChanged, this, &FocusCard::rebuild);
    connect(&focus, &FocusTimer::lengthChanged, this, &FocusCard::redraw);
    connect(&focus.settings(), &ToolsSettings::focusMinutesChanged, this, &FocusCard::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    rebuild();
}

// A running countdown is measured against its wall-clock end, so late ticks add no drift. Paused
// gives the stored remainder, and idle the length to start: 25 minutes give 1500 seconds.
double FocusCard::secondsLeft() const
{
    if (const auto* running = std::get_if<FocusTimer::Running>(&m_focus.state()))
        return ToolDurationText::secondsLeft(running->endsAt, m_scheduler.clock().wallNow());
    if (const auto* paused = std::get_if<FocusTimer::Paused>(&m_focus.state()))
        return paused->remaining;
    return static_cast<double>(m_focus.settings().focusMinutes()) * 60.0;
}

void FocusCard::rebuild()
{
    // The chips, the bar and the buttons are children of these two areas and go with them, so the
    // pointers to them are cleared before redraw tests m_bar. On the first call both areas are
    // null and delete does nothing.
    delete m_progressArea;
    delete m_controls;
    m_chips.clear();
    m_bar = nullptr;
    m_buttons.clear();

    m_progressArea = new QWidget;
    m_progressArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* progress = row(m_progressArea, HubDesign::HubSpacing::s6);
    if (m_focus.isIdle()) {
        // A chosen length that is not among the presets leaves every chip unselected.
        for (const std::int64_t minutes : FocusTimer::presets) {
            auto* chip = new ToolChip(
                tr("%n min", nullptr, static_cast<int>(minutes)), m_focus.settings().focusMinutes() == minutes,
                [this, minutes] { m_focus.settings().setFocusMinutes(minutes); }, m_progressArea);
            progress->addWidget(chip, 0, Qt::AlignVCenter);
            m_chips.append(chip);
        }
        progress->addStretch(1);
    } else {
        m_bar = new ToolProgressBar(m_progressArea);
        progress->addWidget(m_bar);
    }
    m_progressLayout->addWidget(m_progressArea);

    m_controls = new QWidget;
    auto* controls = row(m_controls, HubDesign::HubSpacing::s8);
    using Kind = HubDesign::PillButton::Kind;
    const auto add = [&](Kind kind, const QString& title, const QString& symbol, std::function<void()> action) {
        auto* button = new HubDesign::PillButton(kind, title, symbol, std::move(action), m_controls);
        controls->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    };
    if (std::holds_alternative<FocusTimer::Running>(m_focus.state())) {
        add(Kind::neutral, tr("Pause"), QStringLiteral("pause.fill"), [this] { m_focus.pause(); });
        add(Kind::destructive, tr("Stop"), QStringLiteral("stop.fill"), [this] { m_focus.stop(); });
    } else if (std::holds_alternative<FocusTimer::Paused>(m_focus.state())) {
        add(Kind::accent, tr("Resume"), QStringLiteral("play.fill"), [this] { m_focus.resume(); });
        add(Kind::destructive, tr("Stop"), QStringLiteral("stop.fill"), [this] { m_focus.stop(); });
    } else {
        add(Kind::accent, tr("Start"), QStringLiteral("play.fill"), [this] { m_focus.start(); });
    }
    controls->addStretch(1);
    m_controlsLayout->addWidget(m_controls);
    // Children added to a parent already on screen start out hidden, so they are shown here;
    // before the card's first show they appear along with it.
    if (isVisible()) {
        m_progressArea->show();
        m_controls->show();
    }
    redraw();
}

void FocusCard::redraw()
{
    const double left = secondsLeft();
    m_time->setText(ToolDurationText::format(left));
    if (m_bar) {
        if (std::holds_alternative<FocusTimer::Running>(m_focus.state())) {
            // From the wall-clock end, so the bar and the time agree.
            const double length = m_focus.length();
            // With a length of 1500 and 375 left this is 1 - 0.25 = 0.75. A length of zero counts
            // as complete, which avoids the division.
            m_bar->setFraction(length > 0 ? 1.0 - left / length : 1.0);
        } else {
            m_bar->setFraction(m_focus.progress(m_scheduler.clock().wallNow()));
        }
    }
    applyColors();
    scheduleTick(left);
}

// Each redraw arms the next tick, so the chain goes on until the card is hidden or the countdown
// is no longer running. Resetting m_tick drops a delay still pending from before.
void FocusCard::scheduleTick(double left)
{
    if (!isVisible() || !std::holds_alternative<FocusTimer::Running>(m_focus.state())) {
        m_tick.reset();
        return;
    }
    m_tick = m_scheduler.after(ToolDurationText::untilNextChange(left), [this] { redraw(); });
}

// Paused and idle times are dimmed. Redraw calls this as well, because a rebuild may have just
// made a new bar that has no color from here yet.
void FocusCard::applyColors()
{
    const bool running = std::holds_alternative<FocusTimer::Running>(m_focus.state());
    const QColor secondary = HubDesign::HubColor::Notch::textSecondary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    setTextColor(m_time, running ? HubDesign::HubColor::Notch::textPrimary() : secondary);
    if (m_bar)
        m_bar->setColor(running ? HubDesign::HubColor::Notch::textPrimary() : secondary);
}

void FocusCard::showEvent(QShowEvent* event)
{
    NotchCard::showEvent(event);
    // Nothing ticked while the card was hidden, so the time is brought up to date and the chain of
    // ticks started again.
    redraw();
}

void FocusCard::hideEvent(QHideEvent* event)
{
    NotchCard::hideEvent(event);
    m_tick.reset();
}

} // namespace ModuleTools
