/*
 * Shows whether the system is kept awake and lets the user start or stop it. Chips and the button
 * only call KeepAwake; its signals lead back to sync, which derives the status, the selected chip
 * and the visible parts from its current state. Sync ends in redrawTime, which writes the time
 * left and, while the card is on screen, arms a tick that calls redrawTime again. Ticks thus
 * refresh the time alone, and the rest waits for a signal.
 */
#include <ModuleTools/Views/KeepAwakeCard.h>

#include <ModuleTools/Views/ToolCardTitle.h>
#include <ModuleTools/Views/ToolChip.h>
#include <ModuleTools/Views/ToolDurationText.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace ModuleTools {

namespace {

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Plain text keeps QLabel from reading a translated string as rich text.
QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

KeepAwakeCard::KeepAwakeCard(KeepAwake& keepAwake, HubCore::Scheduler& scheduler, QWidget* parent)
    : NotchCard(parent)
    , m_keepAwake(keepAwake)
    , m_scheduler(scheduler)
    , m_title(new ToolCardTitle(tr("Keep Awake"), QStringLiteral("cup.and.saucer.fill"), this))
    , m_status(plainLabel(HubDesign::HubFont::cardBody(), nullptr))
    , m_time(plainLabel(HubDesign::HubFont::cardBody(), nullptr))
    , m_turnOff(new HubDesign::PillButton(
          HubDesign::PillButton::Kind::destructive, tr("Turn Off"), QStringLiteral("stop.fill"),
          [this] { m_keepAwake.stop(); }, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(m_title);

    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    statusRow->addWidget(m_status, 0, Qt::AlignVCenter);
    statusRow->addWidget(m_time, 0, Qt::AlignVCenter);
    statusRow->addStretch(1);
    addLayout(statusRow);

    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    // The chips are added in the order of KeepAwake::choices, and sync relies on it to match them
    // by index. The closure copies the length, so it does not depend on the loop's variable.
    for (const KeepAwake::Length& length : KeepAwake::choices) {
        auto* chip = new ToolChip(
            title(length), false, [this, length] { m_keepAwake.start(length); }, this);
        chipRow->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    chipRow->addStretch(1);
    addLayout(chipRow);
    contentLayout()->addStretch(1);
    addWidget(m_turnOff);

    connect(&keepAwake, &KeepAwake::isActiveChanged, this, &KeepAwakeCard::sync);
    connect(&keepAwake, &KeepAwake::endsAtChanged, this, &KeepAwakeCard::sync);
    connect(&keepAwake, &KeepAwake::wasRefusedChanged, this, &KeepAwakeCard::sync);
    connect(&keepAwake, &KeepAwake::choiceChanged, this, &KeepAwakeCard::sync);
    // The first sync comes after the rows have joined the card: m_time was made without a parent,
    // and showing it in that condition would open it as a window of its own.
    HubDesign::IslandEnvironment::follow(this, [this] { sync(); });
    sync();
}

// No length means no end. Other lengths are cut to whole minutes and named in hours only when they
// come out even: 7200 seconds give 120 minutes and 2 hours, so "2 hr", while 5400 give 90 minutes
// against 1 hour, so "90 min".
QString KeepAwakeCard::title(const KeepAwake::Length& length)
{
    if (!length)
        return tr("Until off");
    // Infinite, NaN and negative lengths become 0, as converting them to an integer could be
    // undefined; they read as "0 min".
    const double seconds = std::isfinite(*length) && *length > 0 ? std::floor(*length) : 0;
    const auto whole = static_cast<qint64>(seconds);
    const qint64 minutes = whole / 60;
    const qint64 hours = whole / 3600;
    // The lower bound matters under a minute: 30 seconds give 0 minutes and 0 hours, which would
    // match and read as "0 hr".
    if (whole > 3599 && minutes == hours * 60)
        return tr("%n hr", nullptr, static_cast<int>(hours));
    return tr("%n min", nullptr, static_cast<int>(minutes));
}

void KeepAwakeCard::sync()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(contrast);
    // A refusal outranks the other states, so the time is hidden next to its message even if
    // keep-awake is still active with an end.
    const bool timed = !m_keepAwake.wasRefused() && m_keepAwake.isActive() && m_keepAwake.endsAt();
    if (m_keepAwake.wasRefused()) {
        m_status->setText(tr("The system did not allow it."));
        setTextColor(m_status, HubDesign::textColor(HubCore::HubStatus::warning));
    } else if (m_keepAwake.isActive() && !m_keepAwake.endsAt()) {
        m_status->setText(tr("On until you turn it off."));
        setTextColor(m_status, HubDesign::HubColor::Notch::textPrimary());
    } else if (timed) {
        m_status->setText(tr("Turns off in"));
        setTextColor(m_status, tertiary);
    } else {
        m_status->setText(tr("The computer sleeps as usual."));
        setTextColor(m_status, tertiary);
    }
    m_time->setVisible(timed);
    setTextColor(m_time, HubDesign::HubColor::Notch::textPrimary());
    // The choice counts only while keep-awake is active, so no chip stays selected after it is
    // turned off.
    for (qsizetype index = 0; index < m_chips.size(); ++index)
        m_chips[index]->setSelected(m_keepAwake.isActive() && m_keepAwake.choice() == KeepAwake::choices[index]);
    // Depends on the active state alone, so a hold that outlasts a refused request can still be
    // turned off.
    m_turnOff->setVisible(m_keepAwake.isActive());
    redrawTime();
}

// Without an active, timed hold there is nothing to count, and a tick left from an earlier one is
// dropped. Otherwise the time is taken from the wall-clock end at each call, so late ticks do not
// add up.
void KeepAwakeCard::redrawTime()
{
    const auto& end = m_keepAwake.endsAt();
    if (!m_keepAwake.isActive() || !end) {
        m_tick.reset();
        return;
    }
    const double left = ToolDurationText::secondsLeft(*end, m_scheduler.clock().wallNow());
    m_time->setText(ToolDurationText::format(left));
    // The text is written even while hidden, but no tick is armed, so an unseen card causes no
    // wakeups.
    if (!isVisible()) {
        m_tick.reset();
        return;
    }
    m_tick = m_scheduler.after(ToolDurationText::untilNextChange(left), [this] { redrawTime(); });
}

void KeepAwakeCard::showEvent(QShowEvent* event)
{
    NotchCard::showEvent(event);
    // The text may be old after a time without ticks; this refreshes it and starts the chain
    // again.
    redrawTime();
}

void KeepAwakeCard::hideEvent(QHideEvent* event)
{
    NotchCard::hideEvent(event);
    m_tick.reset();
}

} // namespace ModuleTools
