/*
 * Shows the island's behavior settings as three pickers and one read-only Focus row. A pick goes
 * from the combo box through a small lambda to the matching setter of NotchSettings; its changed
 * signal then runs sync(), which reads all values again and updates every control. sync() also
 * fills the controls at the end of the constructor. Pickers and settings are matched by position,
 * so a picker must be built and selected with the same array of cases.
 */
#include <App/Settings/IslandBehaviorSection.h>

#include <NotchKit/State/NotchSettings.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

namespace Brimvale {

namespace {

// The overloads share one name so that makePicker() finds the right text from the type of its
// cases alone.
QString choiceText(NotchKit::IslandOpenTrigger trigger)
{
    switch (trigger) {
    case NotchKit::IslandOpenTrigger::hover:
        return QCoreApplication::translate("IslandBehaviorSection", "When the pointer rests on the notch");
    case NotchKit::IslandOpenTrigger::click:
        return QCoreApplication::translate("IslandBehaviorSection", "Only when clicked");
    }
    // Getting here is undefined behavior, not a fallback. A new enumerator needs its own case
    // above before it can appear in a picker; the same holds for the other text functions.
    Q_UNREACHABLE();
}

QString choiceText(NotchKit::IslandHoverDelay delay)
{
    switch (delay) {
    case NotchKit::IslandHoverDelay::quick: return QCoreApplication::translate("IslandBehaviorSection", "Briefly");
    case NotchKit::IslandHoverDelay::relaxed: return QCoreApplication::translate("IslandBehaviorSection", "A moment");
    case NotchKit::IslandHoverDelay::slow:
        return QCoreApplication::translate("IslandBehaviorSection", "A little longer");
    }
    Q_UNREACHABLE();
}

QString choiceText(NotchKit::IslandMotionStyle style)
{
    switch (style) {
    case NotchKit::IslandMotionStyle::lively: return QCoreApplication::translate("IslandBehaviorSection", "Lively");
    case NotchKit::IslandMotionStyle::calm: return QCoreApplication::translate("IslandBehaviorSection", "Calm");
    }
    Q_UNREACHABLE();
}

QString levelText(NotchKit::FocusPeekLevel level)
{
    switch (level) {
    case NotchKit::FocusPeekLevel::all:
        return QCoreApplication::translate("IslandBehaviorSection", "All notifications");
    case NotchKit::FocusPeekLevel::important:
        return QCoreApplication::translate("IslandBehaviorSection", "Important only");
    case NotchKit::FocusPeekLevel::criticalOnly:
        return QCoreApplication::translate("IslandBehaviorSection", "Critical only");
    case NotchKit::FocusPeekLevel::none:
        return QCoreApplication::translate("IslandBehaviorSection", "No notifications");
    }
    Q_UNREACHABLE();
}

// One choice per case, in declaration order; the user's pick is stored at once.
template <typename Enum, std::size_t N, typename Store>
QComboBox* makePicker(const std::array<Enum, N>& cases, QObject* context, Store store)
{
    // Made without a parent; the caller places it in a settings row.
    auto* picker = new QComboBox;
    for (const Enum value : cases)
        picker->addItem(choiceText(value));
    // The array and the store function are captured by value, because the lambda runs long after
    // this call has returned. The context ends the connection with the section, so a store
    // function that captured the section is not called after its destruction. activated reports
    // user picks only, which keeps select() from storing anything.
    QObject::connect(picker, &QComboBox::activated, context, [cases, store](int index) {
        // N is part of the array's type, so the bound always fits the list: with three delays,
        // indexes 0 to 2 are accepted and -1 is ignored.
        if (index >= 0 && index < int(N))
            store(cases[std::size_t(index)]);
    });
    return picker;
}

template <typename Enum, std::size_t N>
void select(QComboBox* picker, const std::array<Enum, N>& cases, Enum value)
{
    // Silences the picker while its index follows the settings, so listeners do not take the
    // update for a new choice.
    const QSignalBlocker blocker(picker);
    const auto found = std::ranges::find(cases, value);
    // The distance from the start is the row number, so the third case gives 2. A value missing
    // from the array shows the first row without changing the setting.
    picker->setCurrentIndex(found == cases.end() ? 0 : int(found - cases.begin()));
}

} // namespace

IslandBehaviorSection::IslandBehaviorSection(NotchKit::NotchSettings& settings, QWidget* parent)
    : HubDesign::SettingsSection(
        QCoreApplication::translate("IslandBehaviorSection", "Behavior"),
        QCoreApplication::translate(
            "IslandBehaviorSection",
            "To quiet the island during a Focus, call Brimvale's Focus filter from a script or from your desktop's "
            "Do Not Disturb."),
        parent)
    , m_settings(settings)
{
    // The lambda only writes the setting. Dimming the delay row after a switch to click is left to
    // sync(), which runs when the settings report the change.
    m_openTrigger = makePicker(NotchKit::allIslandOpenTriggers, this,
                               [this](NotchKit::IslandOpenTrigger trigger) { m_settings.setOpenTrigger(trigger); });
    addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("IslandBehaviorSection", "Open the island"),
        QCoreApplication::translate("IslandBehaviorSection",
                                    "Holding a mouse button never opens it, so dragging across the notch is safe."),
        m_openTrigger, this));

    m_hoverDelay = makePicker(NotchKit::allIslandHoverDelays, this,
                              [this](NotchKit::IslandHoverDelay delay) { m_settings.setHoverDelay(delay); });
    // The row is kept as a member because sync() enables or disables it as a whole, caption and
    // picker together.
    m_hoverDelayRow = new HubDesign::SettingsRow(
        QCoreApplication::translate("IslandBehaviorSection", "Wait before opening"), {}, m_hoverDelay, this);
    addWidget(m_hoverDelayRow);

    m_motionStyle = makePicker(NotchKit::allIslandMotionStyles, this,
                               [this](NotchKit::IslandMotionStyle style) { m_settings.setMotionStyle(style); });
    addWidget(new HubDesign::SettingsRow(
        QCoreApplication::translate("IslandBehaviorSection", "Animation"),
        QCoreApplication::translate(
            "IslandBehaviorSection",
            "Calm opens the island without the little bounce. With reduced motion on, it only fades."),
        m_motionStyle, this));

    m_focusLevel = new QLabel;
    // Keeps QLabel from guessing whether a text is rich text, so translated words appear exactly
    // as written.
    m_focusLevel->setTextFormat(Qt::PlainText);
    m_focusRow = new HubDesign::SettingsRow(
        QCoreApplication::translate("IslandBehaviorSection", "A Focus filter is on"), {}, m_focusLevel, this);
    m_focusRow->setSymbol(QStringLiteral("moon.fill"), m_focusRow->palette().color(QPalette::WindowText));
    addWidget(m_focusRow);

    // Connected after all controls exist, since sync() uses every one of them. The slot takes no
    // detail about what changed and simply reads everything again.
    connect(&settings, &NotchKit::NotchSettings::changed, this, &IslandBehaviorSection::sync);
    // A combo box starts on its first entry, so without this call the page would show the first
    // choices until some setting changed.
    sync();
}

void IslandBehaviorSection::sync()
{
    select(m_openTrigger, NotchKit::allIslandOpenTriggers, m_settings.openTrigger());
    select(m_hoverDelay, NotchKit::allIslandHoverDelays, m_settings.hoverDelay());
    select(m_motionStyle, NotchKit::allIslandMotionStyles, m_settings.motionStyle());
    // The delay only matters on hover; its choice is kept for when hover is chosen again.
    m_hoverDelayRow->setEnabled(m_settings.openTrigger() == NotchKit::IslandOpenTrigger::hover);
    const NotchKit::FocusPeekLevel level = m_settings.focusPeekLevel();
    m_focusLevel->setText(levelText(level));
    // The row appears if the Focus limits notifications or hides indicators. With level all and
    // indicators hidden it is visible and reads "All notifications"; with level all and indicators
    // shown it is gone. The text is set first, so the row never appears with an old level.
    m_focusRow->setVisible(level != NotchKit::FocusPeekLevel::all || m_settings.focusHidesIndicators());
}

} // namespace Brimvale
