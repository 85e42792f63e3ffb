/*
 * Builds one row of the board: a state symbol, then a column with the title, the optional detail
 * and a line naming the sender and the age. The row runs no timer; its owner passes the age to
 * showAge() and can ask untilTextChanges() how long that text stays right. Colours are set once
 * the texts exist and again whenever the environment reports a change. The accessible sentence is
 * put together on request from the row and the age then shown.
 */
#include <ModuleStatusBoard/Views/StatusRowView.h>

#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubCore/Text/DurationText.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleStatusBoard {

namespace {

constexpr double symbolPixelSize = 14;
constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;

HubDesign::OneLineText* lineText(const QString& text, const QFont& font, QWidget* parent)
{
    auto* line = new HubDesign::OneLineText(text, parent);
    line->setFont(font);
    // Shrinks with the row and ends in "…" rather than widening the page.
    line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return line;
}

} // namespace

StatusRowView::StatusRowView(StatusRow row, QWidget* parent)
    : NotchRow(parent)
    , m_row(std::move(row))
    , m_symbol(new StatusStateSymbol(m_row.update.state, symbolPixelSize))
{
    // One element for assistive technologies, read as one sentence.
    HubDesign::presentAsOneElement(this, QAccessible::ListItem, {[this] { return accessibilityText(); }, {}});

    // The frame's fixed width makes the text columns of different rows start at the same place,
    // whatever the symbol's own width.
    auto* symbolFrame = new QWidget(this);
    symbolFrame->setFixedWidth(static_cast<int>(HubDesign::HubSize::statusBoardRowSymbol));
    auto* symbolLayout = new QHBoxLayout(symbolFrame);
    symbolLayout->setContentsMargins(0, 0, 0, 0);
    symbolLayout->addWidget(m_symbol, 0, Qt::AlignCenter);
    addWidget(symbolFrame);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    m_title = lineText(m_row.update.title, HubDesign::HubFont::cardBody(), this);
    lines->addWidget(m_title);
    if (m_row.update.detail) {
        m_detail = lineText(*m_row.update.detail, HubDesign::HubFont::caption(), this);
        lines->addWidget(m_detail);
    }
    auto* origin = new QHBoxLayout;
    origin->setContentsMargins(0, 0, 0, 0);
    origin->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    // The label is the sender as it arrived, never looked up as a translation.
    m_source = lineText(m_row.senderKey(), HubDesign::HubFont::caption(), this);
    m_separator = lineText(QStringLiteral("\u00B7"), HubDesign::HubFont::caption(), this);
    // Fixed replaces the shrinking policy from lineText(), so in a narrow row the sender is
    // shortened while the dot and the age keep their full width.
    m_separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_age = lineText(HubCore::DurationText::relative(0), HubDesign::HubFont::metricLabel(), this);
    m_age->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    origin->addWidget(m_source, 0, Qt::AlignVCenter);
    origin->addWidget(m_separator, 0, Qt::AlignVCenter);
    origin->addWidget(m_age, 0, Qt::AlignVCenter);
    // The three texts keep their spacing; what is left of the line stays empty after them.
    origin->addStretch(1);
    lines->addLayout(origin);
    addLayout(lines);
    addStretch();

    // Must come after all the texts are created, since applyColors() uses them without a check,
    // except for the optional detail.
    applyColors();
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
}

bool StatusRowView::increasedContrast() const { return HubDesign::IslandEnvironment::increasesContrast(this); }

void StatusRowView::applyColors()
{
    using namespace HubDesign::HubColor;
    const bool increased = increasedContrast();
    m_title->setColor(Notch::textPrimary());
    if (m_detail)
        m_detail->setColor(Notch::textSecondary(increased));
    for (auto* text : {m_source, m_separator, m_age})
        text->setColor(Notch::textTertiary(increased));
}

void StatusRowView::showAge(double seconds) { m_age->setText(HubCore::DurationText::relative(seconds)); }

// The result is always above zero, so a timer set from it cannot spin. At 12.3 seconds the step is
// 1 and the answer 0.7; at exactly 5 it is a full 1. At 3725 the step is 60, the remainder 5 and
// the answer 55. An age of -4.5 gives 5.5, the time until the row is one second old. NaN and
// infinity give 1, as std::fmod() has no useful answer for an infinite age.
double StatusRowView::untilTextChanges(double seconds)
{
    if (!std::isfinite(seconds))
        return 1.0;
    // Ahead of the clock the row reads "0 sec" until it is a second old.
    if (seconds < 0)
        return 1.0 - seconds;
    const double step = seconds < hour ? 1.0 : static_cast<double>(minute);
    return step - std::fmod(seconds, step);
}

// Reads m_age, which the constructor creates only after registering this text, so it must not run
// before then. The dot between sender and age is left out; a row without a detail reads like
// "Tests passed, Claude Code, 0 sec".
QString StatusRowView::accessibilityText() const
{
    QStringList parts{m_row.update.title};
    if (m_row.update.detail)
        parts << *m_row.update.detail;
    parts << m_row.senderKey() << m_age->text();
    return parts.join(QStringLiteral(", "));
}

} // namespace ModuleStatusBoard
