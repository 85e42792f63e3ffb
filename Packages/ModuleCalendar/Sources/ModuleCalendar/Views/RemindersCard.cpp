/*
 * Shows a fixed header above a body that is thrown away and built anew whenever the center's
 * reminders or their access change, and each time the card is shown. The access status picks the
 * body: rows or a note when granted, a note with a button when denied, a button alone when not yet
 * decided. The buttons call back into the center, whose signals lead to the next rebuild. The
 * pointers to rows, note and button are valid only until then, so callers should fetch them again
 * after a change.
 */
#include <ModuleCalendar/Views/RemindersCard.h>

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/Views/ReminderRow.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace ModuleCalendar {

namespace {

// Changes the one role in a copy of the label's palette, so its other colours stay as they were.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

RemindersCard::RemindersCard(CalendarCenter& center, QWidget* parent)
    : NotchCard(parent)
    , m_center(center)
    , m_header(new QLabel(this))
{
    // Maximum keeps the card from growing taller than its content when the page has height to
    // spare.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setText(HubDesign::SystemSymbol::text(u"checklist"));
    // The symbol and the title as one line: the symbol in its own font, the title after it.
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    m_header->setFont(HubDesign::SystemSymbol::font(HubDesign::HubFont::cardTitle().pixelSize()));
    auto* title = new QLabel(tr("Reminders"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(HubDesign::HubFont::cardTitle());
    title->setObjectName(QStringLiteral("title"));
    headerRow->addWidget(m_header);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    // The symbol is only a glyph in a symbol font; the title beside it already names the card for
    // a screen reader.
    HubDesign::hideFromAccessibility(m_header);
    addLayout(headerRow);
    setTextColor(title, HubDesign::HubColor::Notch::textPrimary());
    setTextColor(m_header, HubDesign::HubColor::Notch::textPrimary());

    connect(&center, &CalendarCenter::remindersAccessChanged, this, &RemindersCard::rebuild);
    connect(&center, &CalendarCenter::remindersChanged, this, &RemindersCard::rebuild);
    HubDesign::IslandEnvironment::follow(this, [this] { applyColors(); });
    // Gives the card its first body, since the signals connected above report only later changes.
    rebuild();
}

// With now at 15:00 on 2 March, a reminder due at 09:00 that day is not overdue, while one due at
// 23:59 on 1 March is.
bool RemindersCard::isOverdue(const ReminderItem& reminder, const DayCalendar& calendar, double now)
{
    return reminder.due < calendar.startOfDay(now, 0);
}

// The label becomes a child of the current m_body, so rebuild must have created the body first.
// Its colour is left to applyColors.
QLabel* RemindersCard::makeNote(const QString& text)
{
    auto* label = new QLabel(text, m_body);
    label->setTextFormat(Qt::PlainText);
    label->setFont(HubDesign::HubFont::caption());
    label->setWordWrap(true);
    return label;
}

void RemindersCard::showEvent(QShowEvent* event)
{
    NotchCard::showEvent(event);
    // The overdue mark depends on the day; one drawn before midnight is stale after it.
    rebuild();
}

void RemindersCard::rebuild()
{
    // Deleting the body deletes the rows, note and button, which are its children, so the pointers
    // to them are cleared before anything can use them. On the first call m_body is null and the
    // delete does nothing.
    delete m_body;
    m_rows.clear();
    m_note = nullptr;
    m_button = nullptr;
    m_body = new QWidget(this);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));

    switch (m_center.remindersAccess()) {
    case HubCore::PermissionStatus::granted: {
        const QList<ReminderItem>& reminders = m_center.reminders();
        if (reminders.isEmpty()) {
            m_note = makeNote(tr("No reminders due today"));
            layout->addWidget(m_note);
            break;
        }
        // The calendar and the time are read once for the whole list, so a midnight passing during
        // the loop cannot judge two rows by different days.
        const DayCalendar calendar = m_center.calendar();
        const double now = m_center.now();
        const QTimeZone zone = calendar.zone();
        m_rows.reserve(reminders.size());
        for (const ReminderItem& reminder : reminders) {
            auto* row = new ReminderRow(reminder, isOverdue(reminder, calendar, now), zone, m_body);
            layout->addWidget(row);
            m_rows.append(row);
        }
        break;
    }
    case HubCore::PermissionStatus::denied:
        m_note = makeNote(tr("Reminders access is turned off."));
        layout->addWidget(m_note);
        // On Linux the reminders live in the calendar folder: its chooser is where access is given.
        m_button = new HubDesign::PillButton(
            HubDesign::PillButton::Kind::accent, tr("Choose Calendar Folder…"), std::nullopt,
            [this] { m_center.openPrivacySettings(); }, m_body);
        layout->addWidget(m_button, 0, Qt::AlignLeading);
        break;
    // Both undecided states get the same button: turning reminders on in the center is what starts
    // the request.
    case HubCore::PermissionStatus::notDetermined:
    case HubCore::PermissionStatus::askedOnFirstUse:
        m_button = new HubDesign::PillButton(
            HubDesign::PillButton::Kind::accent, tr("Allow Access…"), std::nullopt,
            [this] { m_center.setShowsReminders(true); }, m_body);
        layout->addWidget(m_button, 0, Qt::AlignLeading);
        break;
    }
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    addWidget(m_body);
    // A child made under a parent already on screen stays hidden until it is shown. While the card
    // itself is hidden this is skipped, as showing the card shows its children.
    if (isVisible())
        m_body->show();
    // The note is a new label with a default palette, so the colour has to be set again after each
    // rebuild.
    applyColors();
}

// Only the note's colour is refreshed for the contrast setting here; the header and title get
// theirs once in the constructor, and the rows look up their own.
void RemindersCard::applyColors()
{
    if (m_note)
        setTextColor(m_note,
                     HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(this)));
}

} // namespace ModuleCalendar
