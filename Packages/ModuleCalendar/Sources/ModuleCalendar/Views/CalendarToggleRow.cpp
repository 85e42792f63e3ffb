/*
 * Builds one row of the calendar list: a checkbox, a painted dot, the calendar's name and
 * optionally its account. The row holds its own copy of the calendar and stores no setting; a
 * click is passed on through `toggled`, and the owner decides what to write. Both names go through
 * the same helper, which cleans and limits them.
 */
#include <ModuleCalendar/Views/CalendarToggleRow.h>

#include <ModuleCalendar/Views/CalendarText.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace ModuleCalendar {

namespace {

QLabel* nameLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(CalendarText::oneLine(text), parent);
    // Without this QLabel would guess the format, and a name containing markup could be rendered
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    // Long names give way instead of widening the settings window.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // An explicit minimum overrides the label's own size hint, so the layout may shrink it below
    // its text. Zero would count as unset.
    label->setMinimumWidth(1);
    return label;
}

} // namespace

class CalendarToggleRow::Dot final : public QWidget {
public:
    Dot(std::optional<CalendarColor> color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        const int side = static_cast<int>(std::lround(HubDesign::HubSize::calendarSettingsDot));
        setFixedSize(side, side);
        HubDesign::hideFromAccessibility(this);
    }

    QColor color() const
    {
        // The fallback is read from the palette at each paint, so a dot without a colour follows
        // palette changes.
        if (m_color)
            return QColor::fromRgbF(static_cast<float>(m_color->red), static_cast<float>(m_color->green),
                                    static_cast<float>(m_color->blue));
        return HubDesign::SystemTextStyle::secondary(palette());
    }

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

// `m_calendar` is declared first and so initialized first; the dot and title read from it, since
// the parameter has been moved from.
CalendarToggleRow::CalendarToggleRow(CalendarInfo calendar, bool isOn, QWidget* parent)
    : QWidget(parent)
    , m_calendar(std::move(calendar))
    , m_toggle(new QCheckBox(this))
    , m_dot(new Dot(m_calendar.color, this))
    , m_title(nameLabel(m_calendar.title, this))
{
    m_toggle->setChecked(isOn);
    // The checkbox has no text of its own, so a screen reader needs the calendar's name here.
    m_toggle->setAccessibleName(m_title->text());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    row->addWidget(m_toggle);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_title);
    if (!m_calendar.sourceTitle.isEmpty()) {
        m_source = nameLabel(m_calendar.sourceTitle, this);
        QPalette palette = m_source->palette();
        palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
        m_source->setPalette(palette);
        row->addWidget(m_source);
    }
    row->addStretch(1);
    // Only the user's clicks count: a switch set from the settings writes nothing.
    connect(m_toggle, &QCheckBox::clicked, this, &CalendarToggleRow::toggled);
}

QColor CalendarToggleRow::dotColor() const { return m_dot->color(); }

} // namespace ModuleCalendar
