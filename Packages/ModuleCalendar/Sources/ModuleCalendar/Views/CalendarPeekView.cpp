/*
 * Builds the peek once from an event and a fixed minute count, then only refreshes its wording and
 * colours. The constructor creates the text pieces empty and places them, and applyTexts fills
 * them, so a language change can run the same step again. Whether m_join is null records if the
 * event has a meeting link, and later code tests that pointer.
 */
#include <ModuleCalendar/Views/CalendarPeekView.h>

#include <ModuleCalendar/Views/CalendarText.h>
#include <ModuleCalendar/Views/IslandColor.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleCalendar {

// The calendar's colour, a filled circle; decorative.
class CalendarPeekView::Dot final : public QWidget {
public:
    Dot(std::optional<CalendarColor> color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        const int side = static_cast<int>(std::lround(HubDesign::HubSize::statusDotPeek));
        setFixedSize(side, side);
        HubDesign::hideFromAccessibility(this);
        // A repaint is enough when the environment changes, because the colour is not stored but
        // worked out from m_color and the current contrast on each paint.
        HubDesign::IslandEnvironment::follow(this, [this] { update(); });
    }

    QColor color() const { return islandColor(m_color, HubDesign::IslandEnvironment::increasesContrast(this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    std::optional<CalendarColor> m_color;
};

// Members are initialised in the order of their declaration, so m_event is filled before m_dot
// reads the colour from it. The parameter `event` has been moved from by then and must not be used
// in its place.
CalendarPeekView::CalendarPeekView(CalendarEvent event, qint64 minutesUntilStart, QWidget* parent)
    : QWidget(parent)
    , m_event(std::move(event))
    , m_minutesUntilStart(minutesUntilStart)
    , m_layout(new HubDesign::PeekLayout(this))
    , m_dot(new Dot(m_event.calendarColor, nullptr))
    , m_title(HubDesign::PeekTextStyles::makeTitle({}))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_title->setAlignment(Qt::AlignLeading);
    m_title->setMaximumWidth(static_cast<int>(std::lround(HubDesign::HubSize::calendarPeekTitleWidth)));
    m_layout->addLeading(m_dot);
    m_layout->addLeading(m_title);
    if (m_event.meetingLink) {
        m_join = new HubDesign::OneLineText;
        m_join->setFont(HubDesign::HubFont::peekValue());
        m_join->setColor(palette().color(QPalette::Highlight));
        m_minutes = HubDesign::PeekTextStyles::makeLabel({});
        m_layout->addTrailing(m_join);
    } else {
        m_minutes = HubDesign::PeekTextStyles::makeValue({}, std::nullopt);
    }
    // Shared by both branches and placed after them, so the minutes follow "Join" when there is
    // one and stand alone otherwise.
    m_layout->addTrailing(m_minutes);
    applyTexts();
}

QWidget* CalendarPeekView::dot() const { return m_dot; }

QColor CalendarPeekView::dotColor() const { return m_dot->color(); }

void CalendarPeekView::applyTexts()
{
    m_title->setText(CalendarText::title(m_event));
    if (m_join)
        m_join->setText(tr("Join"));
    // The count is the one given at construction, so running this again translates the text
    // without bringing the minutes up to date.
    m_minutes->setText(CalendarText::startsIn(m_minutesUntilStart));
}

void CalendarPeekView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    // The text was given a colour taken from the palette, not a link to it, so a new highlight
    // colour has to be set again here.
    if (event->type() == QEvent::PaletteChange && m_join)
        m_join->setColor(palette().color(QPalette::Highlight)); // the environment's tint
    QWidget::changeEvent(event);
}

} // namespace ModuleCalendar
