/*
 * Shows a glyph beside a minute count and keeps the count current by chaining single delays. The
 * constructor builds both labels and calls redraw, which writes the text, asks Countdown for the
 * coming marks and books one task for the first of them. That task calls redraw again with its own
 * mark, and the chain ends once no marks are left. Times are doubles in seconds since 1970, read
 * from the scheduler's clock.
 */
#include <ModuleCalendar/Views/CalendarCompactView.h>

#include <ModuleCalendar/Schedule/Countdown.h>
#include <ModuleCalendar/Views/CalendarText.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace ModuleCalendar {

namespace {

QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
    label->setPalette(palette);
    // Never squeezed or wrapped.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

} // namespace

CalendarCompactView::CalendarCompactView(CalendarEvent event, HubCore::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_event(std::move(event))
    , m_scheduler(scheduler)
    , m_glyph(whiteLabel(HubDesign::SystemSymbol::text(u"calendar"),
                         HubDesign::SystemSymbol::font(HubDesign::HubFont::compactIndicator().pixelSize()), this))
    , m_countdown(whiteLabel({}, HubDesign::HubFont::compactIndicator(), this))
{
    setFont(HubDesign::HubFont::compactIndicator());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s4));
    row->addWidget(m_glyph, 0, Qt::AlignVCenter);
    row->addWidget(m_countdown, 0, Qt::AlignVCenter);
    // One element for assistive technologies, named by the event.
    HubDesign::hideFromAccessibility(m_glyph);
    HubDesign::hideFromAccessibility(m_countdown);
    setAccessibleName(CalendarText::title(m_event));
    redraw();
}

qint64 CalendarCompactView::minutesUntil(double start, double date)
{
    const double seconds = start - date;
    // A minute that has begun still counts: 61 s before the start gives 2, 60 s gives 1 and 0.5 s
    // gives 1. At or past the start the difference is not positive, so the answer is 0 and not a
    // negative count.
    return seconds > 0 ? static_cast<qint64>(std::ceil(seconds / 60.0)) : 0;
}

double CalendarCompactView::wallNow() const
{
    return static_cast<double>(m_scheduler.clock().wallNow().toMSecsSinceEpoch()) / 1000.0;
}

void CalendarCompactView::redraw(std::optional<double> due)
{
    // With a start at 1060, a mark at 1000 and a clock reading 999.998, the plain clock would
    // leave 60.002 s and write 2 again; the later of the two gives 60 s and so 1.
    const double now = due ? std::max(*due, wallNow()) : wallNow();
    m_countdown->setText(CalendarText::untilStart(minutesUntil(m_event.start, now)));
    const QList<double> marks = Countdown::marks(m_event.start, now, markLimit);
    if (marks.isEmpty()) {
        m_redraw.reset();
        return;
    }
    const double next = marks.front();
    // The delay counts from the real clock, not from `now`, which may lie slightly ahead of it, so
    // an early wake does not shift the following marks.
    m_redraw = m_scheduler.after(next - wallNow(), [this, next] { redraw(next); });
}

} // namespace ModuleCalendar
