/*
 * Paints one reminder as a dot, a title and an optional due text, without child widgets. The
 * constructor settles both strings once from the reminder, the overdue flag and the zone. sizeHint
 * and paintEvent then measure and draw those strings with the same fonts and gap, so a change to
 * one has to be matched in the other. Colours are not stored but looked up at each paint, which is
 * why an environment change needs no more than a repaint.
 */
#include <ModuleCalendar/Views/ReminderRow.h>

#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/IslandColor.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar {

namespace {

// Rounds to the nearest whole pixel, where a plain cast would cut 7.6 down to 7.
int px(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

// The title is built from m_reminder, not from the parameter, which has been moved from by then;
// this relies on m_reminder being declared before m_title.
ReminderRow::ReminderRow(ReminderItem reminder, bool isOverdue, const QTimeZone& zone, QWidget* parent)
    : QWidget(parent)
    , m_reminder(std::move(reminder))
    , m_isOverdue(isOverdue)
    , m_title(CalendarText::oneLine(m_reminder.title))
{
    // Overdue wins over a time of day. A reminder that is neither overdue nor timed leaves m_due
    // empty, which sizing, painting and the accessible name each test for.
    if (m_isOverdue)
        m_due = QCoreApplication::translate("ReminderRow", "Overdue");
    else if (m_reminder.hasDueTime)
        m_due = CalendarText::time(m_reminder.due, zone);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The texts are painted, not held by labels, so the row's own name has to carry both, as in
    // "Buy milk, Overdue".
    setAccessibleName(m_due.isEmpty() ? m_title : m_title + QStringLiteral(", ") + m_due);
    HubDesign::IslandEnvironment::follow(this, [this] { update(); });
}

QColor ReminderRow::dueColor() const
{
    if (m_isOverdue)
        return HubDesign::textColor(HubCore::HubStatus::warning);
    return HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this));
}

QColor ReminderRow::dotColor() const
{
    return islandColor(m_reminder.listColor, HubDesign::IslandEnvironment::increasesContrast(this));
}

QSize ReminderRow::sizeHint() const
{
    const QFontMetrics title(HubDesign::HubFont::cardBody());
    const QFontMetrics due(HubDesign::HubFont::metricLabel());
    const int gap = px(HubDesign::HubSpacing::s8);
    int width = px(HubDesign::HubSize::calendarReminderDot) + gap + title.horizontalAdvance(m_title);
    if (!m_due.isEmpty())
        width += gap + due.horizontalAdvance(m_due);
    return {width, std::max(title.height(), due.height())};
}

// Zero width lets a narrow card squeeze the row, and paintEvent then elides the title; the height
// still fits a full line.
QSize ReminderRow::minimumSizeHint() const { return {0, sizeHint().height()}; }

void ReminderRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int gap = px(HubDesign::HubSpacing::s8);
    const double dot = HubDesign::HubSize::calendarReminderDot;

    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(QRectF(0, (height() - dot) / 2.0, dot, dot));

    // The due text keeps its width; the title gives way, with at least the gap between them.
    int dueWidth = 0;
    if (!m_due.isEmpty()) {
        const QFont font = HubDesign::HubFont::metricLabel();
        dueWidth = QFontMetrics(font).horizontalAdvance(m_due);
        painter.setFont(font);
        painter.setPen(dueColor());
        painter.drawText(QRect(width() - dueWidth, 0, dueWidth, height()), Qt::AlignVCenter | Qt::AlignRight, m_due);
    }
    const int titleLeft = px(dot) + gap;
    // In a row 200 wide with titleLeft 14, gap 8 and a due text of 40, the title gets 200 - 14 -
    // 48 = 138. Without due text no gap is taken off, and a row too narrow for either gives 0, not
    // a negative width.
    const int titleWidth = std::max(0, width() - titleLeft - (dueWidth > 0 ? dueWidth + gap : 0));
    const QFont font = HubDesign::HubFont::cardBody();
    painter.setFont(font);
    painter.setPen(HubDesign::HubColor::Notch::textPrimary());
    const QString shown = QFontMetrics(font).elidedText(m_title, Qt::ElideRight, titleWidth);
    painter.drawText(QRect(titleLeft, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     shown);
}

} // namespace ModuleCalendar
