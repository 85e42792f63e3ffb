/*
 * Shows one event as a rounded row with a colour bar, a time line, a title and, where the event
 * has them, a place and a Join button. The constructor decides once which optional parts exist,
 * and later methods test those pointers instead of the event. The row runs no timer: its owner
 * calls `showLeft` to fill and refresh the remaining minutes. Colours are reapplied when the
 * island environment or the palette changes.
 */
#include <ModuleCalendar/Views/EventRow.h>

#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/IslandColor.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleCalendar {

namespace {

// Rounds to the nearest pixel, with halves away from zero, so 2.5 becomes 3.
int px(double value) { return static_cast<int>(std::lround(value)); }

HubDesign::OneLineText* line(const QString& text, const QFont& font, QWidget* parent)
{
    auto* made = new HubDesign::OneLineText(text, parent);
    made->setFont(font);
    return made;
}

} // namespace

// The calendar's colour as a capsule as tall as the row; decorative.
class EventRow::ColorBar final : public QWidget {
public:
    ColorBar(std::optional<CalendarColor> color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        setFixedWidth(px(HubDesign::HubSize::calendarColorBarWidth));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        HubDesign::hideFromAccessibility(this);
    }

    // Worked out at each paint instead of stored, so a change of contrast needs only a repaint.
    QColor color() const { return islandColor(m_color, HubDesign::IslandEnvironment::increasesContrast(this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color());
        // Half the width as radius makes both ends full half circles.
        const double radius = width() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    std::optional<CalendarColor> m_color;
};

// `m_event` is initialized before the bar and title, which read from it after the parameter has
// been moved. The time and title labels start without a parent and get one when their layouts are
// attached to the row's.
EventRow::EventRow(CalendarEvent event, bool isOngoing, std::function<void()> join, QTimeZone zone, QWidget* parent)
    : QWidget(parent)
    , m_event(std::move(event))
    , m_isOngoing(isOngoing)
    , m_bar(new ColorBar(m_event.calendarColor, this))
    , m_time(line({}, HubDesign::HubFont::metricLabel(), nullptr))
    , m_title(line(CalendarText::oneLine(CalendarText::title(m_event)), HubDesign::HubFont::cardBody(), nullptr))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(px(HubDesign::HubSpacing::s10));
    row->setContentsMargins(px(HubDesign::HubSpacing::s14), px(HubDesign::HubSpacing::s10),
                            px(HubDesign::HubSpacing::s14), px(HubDesign::HubSpacing::s10));
    row->addWidget(m_bar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(HubDesign::HubSpacing::s2));
    texts->setContentsMargins(0, 0, 0, 0);

    auto* timeLine = new QHBoxLayout;
    timeLine->setSpacing(px(HubDesign::HubSpacing::s4));
    timeLine->setContentsMargins(0, 0, 0, 0);
    timeLine->addWidget(m_time);
    // All-day is tested before ongoing, so an all-day event in progress reads "All day" and gets
    // no countdown, though `background` still treats it as ongoing.
    if (m_event.isAllDay) {
        m_time->setText(QCoreApplication::translate("EventRow", "All day"));
    } else if (m_isOngoing) {
        m_time->setText(QCoreApplication::translate("EventRow", "Now (event in progress)"));
        // This label stays empty until the first `showLeft`. Its existence is what `countsDown`
        // reports.
        m_left = line({}, HubDesign::HubFont::metricLabel(), this);
        timeLine->addWidget(m_left);
    } else {
        m_time->setText(CalendarText::timeRange(m_event.start, m_event.end, zone));
    }
    timeLine->addStretch(1);
    texts->addLayout(timeLine);
    texts->addWidget(m_title);

    // The symbol and the place text are created together or not at all; `applyColors` checks only
    // `m_location` before using both.
    if (const auto place = m_event.locationLine()) {
        auto* placeLine = new QHBoxLayout;
        placeLine->setSpacing(px(HubDesign::HubSpacing::s4));
        placeLine->setContentsMargins(0, 0, 0, 0);
        // A meeting link changes the symbol even though the text beside it comes from
        // locationLine() in both cases.
        const QString symbol = m_event.meetingLink ? QStringLiteral("video") : QStringLiteral("mappin");
        m_locationSymbol = new QLabel(HubDesign::SystemSymbol::text(symbol), this);
        m_locationSymbol->setTextFormat(Qt::PlainText);
        m_locationSymbol->setObjectName(symbol);
        m_locationSymbol->setFont(HubDesign::SystemSymbol::font(HubDesign::HubFont::caption().pixelSize()));
        HubDesign::hideFromAccessibility(m_locationSymbol);
        m_location = line(CalendarText::oneLine(*place), HubDesign::HubFont::caption(), this);
        placeLine->addWidget(m_locationSymbol);
        placeLine->addWidget(m_location);
        placeLine->addStretch(1);
        texts->addLayout(placeLine);
    }
    // Attaching `texts` to the installed layout makes this row the parent of the time and title
    // labels, and so their owner.
    row->addLayout(texts, 1);

    if (m_event.meetingLink) {
        row->addSpacing(px(HubDesign::HubSpacing::s8));
        // The callback is handed over to the button. Without a meeting link there is no button and
        // `join` is never called.
        m_join = new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                           QCoreApplication::translate("EventRow", "Join"),
                                           QStringLiteral("video.fill"), std::move(join), this);
        row->addWidget(m_join, 0, Qt::AlignVCenter);
    }

    // Runs after the optional labels are settled, because it colours only those that exist. The
    // same function then serves later changes of the environment.
    applyColors();
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
}

qint64 EventRow::minutesLeft(double end, double date)
{
    const double seconds = end - date;
    // With 61 seconds left this gives 2, with 60 or 1 it gives 1, so a running event does not show
    // 0 before its end. An end already passed gives 0, never a negative number.
    return seconds > 0 ? static_cast<qint64>(std::ceil(seconds / 60.0)) : 0;
}

void EventRow::showLeft(double date)
{
    if (!m_left)
        return;
    // With 1490 seconds left, 24.83 rounds up to 25 and the label reads "· 25 min left".
    m_left->setText(QStringLiteral("· ") + CalendarText::left(minutesLeft(m_event.end, date)));
}

QString EventRow::timeText() const
{
    // The dot that separates the parts belongs to the second label, so a space is enough to join
    // them.
    return m_left ? m_time->text() + QLatin1Char(' ') + m_left->text() : m_time->text();
}

QColor EventRow::barColor() const { return m_bar->color(); }

QColor EventRow::background() const
{
    // Depends on the ongoing flag, not on the countdown label, so all-day events in progress are
    // raised too.
    return m_isOngoing ? HubDesign::HubColor::Notch::surfaceElevated() : HubDesign::HubColor::Notch::surface();
}

// Recolours the parts that exist and requests a repaint. It sets no palette on the row itself, so
// calling it from `changeEvent` on a palette change does not trigger another round.
void EventRow::applyColors()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    const QColor secondary = HubDesign::HubColor::Notch::textSecondary(contrast);
    // "Now" takes the environment's tint.
    m_time->setColor(m_left ? palette().color(QPalette::Highlight) : secondary);
    if (m_left)
        m_left->setColor(secondary);
    m_title->setColor(HubDesign::HubColor::Notch::textPrimary());
    if (m_location) {
        const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(contrast);
        m_location->setColor(tertiary);
        // The symbol is a plain QLabel, so its text colour is set through its palette.
        QPalette symbolPalette = m_locationSymbol->palette();
        symbolPalette.setColor(QPalette::WindowText, tertiary);
        m_locationSymbol->setPalette(symbolPalette);
    }
    // The bar and the row's background pick their colours while painting, so they need a repaint
    // to show the change.
    m_bar->update();
    update();
}

void EventRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The tint arrives in the palette.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void EventRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the rounded shape is filled; the corners outside it are left unpainted, so what lies
    // behind the row shows there.
    path.addRoundedRect(QRectF(rect()), HubDesign::HubRadius::row, HubDesign::HubRadius::row);
    painter.fillPath(path, background());
}

} // namespace ModuleCalendar
