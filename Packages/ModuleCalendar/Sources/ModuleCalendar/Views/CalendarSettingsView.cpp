/*
 * Builds the calendar settings page and ties its controls to the center and its settings. A user's
 * action goes from a control to a setter, and for the lead, link and all-day controls on to an
 * immediate re-evaluation. Change signals from the settings and the center come back either to a
 * routine that refreshes the fixed controls or to one that throws away the calendar list and
 * builds it anew. Showing the page starts a refresh and a wait for calendar access, and hiding it
 * ends that wait.
 */
#include <ModuleCalendar/Views/CalendarSettingsView.h>

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Views/CalendarToggleRow.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace ModuleCalendar {

CalendarSettingsView::CalendarSettingsView(CalendarCenter& center, QWidget* parent)
    : QWidget(parent)
    , m_center(center)
    , m_calendarsSection(new HubDesign::SettingsSection(
          tr("Calendars"), tr("Events from calendars you turn off are not shown or reminded."), this))
    , m_lead(new QComboBox)
{
    CalendarSettings& settings = center.settings();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));
    layout->addWidget(m_calendarsSection);

    auto* before = new HubDesign::SettingsSection(
        tr("Before an Event"),
        tr("Meeting links are found on this computer in the event's link, location and notes. Zoom, Google Meet, "
           "Microsoft Teams, Webex and FaceTime are recognized."),
        this);
    // Each entry carries its minutes as item data, so the handler below reads a number instead of
    // parsing translated text. Entries follow the order of leadChoices(), which lets syncValues
    // use a position in that list directly as the combo box index.
    for (const int minutes : CalendarSettings::leadChoices())
        m_lead->addItem(tr("%1 min before").arg(minutes), minutes);
    before->addWidget(new HubDesign::SettingsRow(tr("Remind me before a meeting"), {}, m_lead, before));
    // The switches and the denied row have no initial value in the class, so they must be assigned
    // before anything calls syncValues, which dereferences all of them.
    m_withoutLink = new HubDesign::SettingsSwitch(
        tr("Also remind events without a link"),
        tr("Shows the same reminder for events you cannot join online, such as a lunch."), before);
    before->addWidget(m_withoutLink);
    layout->addWidget(before);

    auto* island = new HubDesign::SettingsSection(tr("In the Island"), {}, this);
    m_allDay = new HubDesign::SettingsSwitch(tr("Show all-day events"), {}, island);
    island->addWidget(m_allDay);
    layout->addWidget(island);

    auto* reminders = new HubDesign::SettingsSection(tr("Reminders"), {}, this);
    m_reminders = new HubDesign::SettingsSwitch(
        tr("Show reminders due today"),
        tr("Lists incomplete reminders that are due today or overdue, below your events. You are asked for your "
           "calendar folder when you turn this on. They are only read on this computer."),
        reminders);
    reminders->addWidget(m_reminders);
    // The button sits inside the denied row, so hiding that row in syncValues hides the button
    // with it.
    m_remindersPrivacy = new QPushButton(tr("Choose Calendar Folder…"));
    m_remindersDenied = new HubDesign::SettingsRow(
        tr("Reminders access is turned off. Choose your calendar folder to see them here."), {}, m_remindersPrivacy,
        reminders);
    m_remindersDenied->titleLabel()->setWordWrap(true);
    reminders->addWidget(m_remindersDenied);
    layout->addWidget(reminders);

    // Only the user's own changes write: values set from the settings below write nothing.
    connect(m_lead, &QComboBox::activated, this, [this](int index) {
        // `activated` passes a position, not minutes, so the value is taken from the item data
        // stored when the list was filled.
        m_center.settings().setLeadMinutes(m_lead->itemData(index).toInt());
        reevaluate();
    });
    connect(m_withoutLink->toggle(), &QCheckBox::clicked, this, [this](bool on) {
        m_center.settings().setRemindsEventsWithoutLink(on);
        reevaluate();
    });
    connect(m_allDay->toggle(), &QCheckBox::clicked, this, [this](bool on) {
        m_center.settings().setShowsAllDayEvents(on);
        reevaluate();
    });
    // This switch goes through the center instead of writing the setting directly, and it needs no
    // call to reevaluate() here. The page hears of the result through showsRemindersChanged and
    // remindersAccessChanged, which both lead to syncValues.
    connect(m_reminders->toggle(), &QCheckBox::clicked, this, [this](bool on) { m_center.setShowsReminders(on); });
    // On Linux the reminders are read from the calendar folder: its chooser is where access is given.
    connect(m_remindersPrivacy, &QPushButton::clicked, this, [this] { m_center.openPrivacySettings(); });

    // Access, the calendars, the skipped items and the excluded ids together decide what the list
    // shows, so a change in one of them rebuilds it completely instead of patching rows.
    connect(&center, &CalendarCenter::accessChanged, this, &CalendarSettingsView::rebuildCalendars);
    connect(&center, &CalendarCenter::calendarsChanged, this, &CalendarSettingsView::rebuildCalendars);
    connect(&center, &CalendarCenter::skippedItemsChanged, this, &CalendarSettingsView::rebuildCalendars);
    connect(&settings, &CalendarSettings::excludedCalendarIDsChanged, this, &CalendarSettingsView::rebuildCalendars);
    connect(&center, &CalendarCenter::remindersAccessChanged, this, &CalendarSettingsView::syncValues);
    connect(&settings, &CalendarSettings::leadMinutesChanged, this, &CalendarSettingsView::syncValues);
    connect(&settings, &CalendarSettings::remindsEventsWithoutLinkChanged, this, &CalendarSettingsView::syncValues);
    connect(&settings, &CalendarSettings::showsAllDayEventsChanged, this, &CalendarSettingsView::syncValues);
    connect(&settings, &CalendarSettings::showsRemindersChanged, this, &CalendarSettingsView::syncValues);
    // The first fill comes last, when every control it touches exists. It calls the same two
    // routines as later changes do, so the page has no separate loading path.
    rebuildCalendars();
    syncValues();
}

QCheckBox* CalendarSettingsView::withoutLinkSwitch() const { return m_withoutLink->toggle(); }
QCheckBox* CalendarSettingsView::allDaySwitch() const { return m_allDay->toggle(); }
QCheckBox* CalendarSettingsView::remindersSwitch() const { return m_reminders->toggle(); }

// tr() puts the count in place of %n and leaves %1 for the reason added by arg(). With notText and
// 3 this gives "3 events could not be read: not UTF-8 text". Zero takes the plural text.
QString CalendarSettingsView::skippedText(SkippedItem::Reason reason, int count)
{
    QString why;
    switch (reason) {
    case SkippedItem::Reason::tooLarge: why = tr("too large"); break;
    case SkippedItem::Reason::notText: why = tr("not UTF-8 text"); break;
    case SkippedItem::Reason::incomplete: why = tr("incomplete"); break;
    case SkippedItem::Reason::noCalendarData: why = tr("no calendar data"); break;
    case SkippedItem::Reason::unreadable: why = tr("cannot be opened"); break;
    case SkippedItem::Reason::tooManyOccurrences: why = tr("too many occurrences"); break;
    }
    // The source texts are inflected by count here; a translation may use its own plural forms.
    return (count == 1 ? tr("%n event could not be read: %1", nullptr, count)
                       : tr("%n events could not be read: %1", nullptr, count))
        .arg(why);
}

// Replaces the whole body of the calendars section: first a note or one row per calendar, then the
// lines about skipped items. Pointers handed out earlier by calendarRows(), calendarsNote() and
// skippedNotes() do not survive a call.
void CalendarSettingsView::rebuildCalendars()
{
    // The rows and labels are children of the body and are destroyed with it, so the pointers to
    // them are reset right after. On the first call the body is null, and deleting null does
    // nothing.
    delete m_calendarsBody;
    m_calendarRows.clear();
    m_calendarsNote = nullptr;
    m_skippedNotes.clear();
    m_calendarsBody = new QWidget(m_calendarsSection);
    auto* column = new QVBoxLayout(m_calendarsBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));

    QString note;
    // An empty note is what selects the rows further down. That happens only when access is
    // granted and at least one calendar exists; each other state sets a text.
    switch (m_center.access()) {
    case HubCore::PermissionStatus::granted:
        if (m_center.calendars().isEmpty())
            note = tr("No calendars found.");
        break;
    case HubCore::PermissionStatus::denied:
        note = tr("Calendar access is turned off. You can turn it on by choosing your calendar folder.");
        break;
    case HubCore::PermissionStatus::notDetermined:
    case HubCore::PermissionStatus::askedOnFirstUse:
        note = tr("Allow calendar access above to choose calendars.");
        break;
    }
    if (!note.isEmpty()) {
        m_calendarsNote = HubDesign::makeSettingsDescription(note, m_calendarsBody);
        column->addWidget(m_calendarsNote);
    } else {
        // The settings store what is excluded, not what is included, so a calendar whose id is not
        // in the set, such as a newly found one, starts switched on.
        const QSet<QString>& excluded = m_center.settings().excludedCalendarIDs();
        for (const CalendarInfo& calendar : m_center.calendars()) {
            auto* row = new CalendarToggleRow(calendar, !excluded.contains(calendar.id), m_calendarsBody);
            // The id is captured by value because the loop's `calendar` reference is gone by the
            // time the user clicks.
            connect(row, &CalendarToggleRow::toggled, this, [this, id = calendar.id](bool on) {
                // The choice is stored before the center is told, so the center finds the new
                // selection in the settings when it reacts.
                m_center.settings().setIncluded(on, id);
                m_center.calendarSelectionChanged();
            });
            column->addWidget(row);
            m_calendarRows.append(row);
        }
    }
    // This test does not depend on the note, so the lines also appear under "No calendars found.",
    // where they may explain why the list is empty.
    if (m_center.access() == HubCore::PermissionStatus::granted) {
        // A file left out must not go unnoticed: each reason is one line, with its count.
        std::map<SkippedItem::Reason, int> counts;
        // A missing key starts at 0, so items with reasons tooLarge, notText, tooLarge count as 2
        // and 1. The map is ordered by the enum's values, which keeps the lines in the same order
        // on each rebuild.
        for (const SkippedItem& item : m_center.skippedItems())
            ++counts[item.reason];
        for (const auto& [reason, count] : counts) {
            QLabel* line = HubDesign::makeSettingsDescription(skippedText(reason, count), m_calendarsBody);
            column->addWidget(line);
            m_skippedNotes.append(line);
        }
    }
    m_calendarsSection->addWidget(m_calendarsBody);
}

// Copies the stored values into the controls. setCurrentIndex does not emit `activated` and
// setChecked does not emit `clicked`, so a refresh cannot run the write handlers and loop.
void CalendarSettingsView::syncValues()
{
    const CalendarSettings& settings = m_center.settings();
    // A stored lead that is no choice shows as the default one, without writing it.
    qsizetype index = CalendarSettings::leadChoices().indexOf(settings.leadMinutes());
    if (index < 0)
        index = CalendarSettings::leadChoices().indexOf(CalendarSettings::defaultLeadMinutes);
    m_lead->setCurrentIndex(static_cast<int>(index));
    m_withoutLink->toggle()->setChecked(settings.remindsEventsWithoutLink());
    m_allDay->toggle()->setChecked(settings.showsAllDayEvents());
    m_reminders->toggle()->setChecked(settings.showsReminders());
    m_remindersDenied->setVisible(settings.showsReminders()
                                  && m_center.remindersAccess() == HubCore::PermissionStatus::denied);
}

// The state is moved to the current time first, so that evaluate() works on it with the changed
// setting already in place.
void CalendarSettingsView::reevaluate()
{
    m_center.updateState(m_center.now());
    m_center.evaluate();
}

// The wait started here is ended by hideEvent; keep the two calls paired, or the center would go
// on waiting for a page that is no longer visible.
void CalendarSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_center.refreshNow();
    m_center.waitForAccess();
}

void CalendarSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_center.cancelAccessWait();
}

} // namespace ModuleCalendar
