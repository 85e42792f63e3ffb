/*
 * Builds the settings page from three blocks: the accept switch, one check box per state that may
 * pop up, and the sending examples. Control runs in a circle: a click passes the wish on, to the
 * callback for accepting or straight to the settings for peeks, and the boxes are then set again
 * from what is stored. The settings' change signals lead to the same sync methods, so changes made
 * elsewhere show up too. The state icons are images and are redrawn when palette or font changes.
 */
#include <ModuleStatusBoard/Views/StatusBoardSettingsView.h>

#include <ModuleStatusBoard/Models/StatusBoardSettings.h>
#include <ModuleStatusBoard/Views/StatusSendExamples.h>
#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace ModuleStatusBoard {

namespace {

// Waiting, failed and done take their status colours; the others the desktop's secondary text.
QColor iconColor(StatusUpdate::State state, const QPalette& palette)
{
    // Without a default label, compilers that check enum switches can point out a state that was
    // added but not handled here.
    switch (state) {
    case StatusUpdate::State::waiting: return HubDesign::color(HubDesign::HubStatus::warning);
    case StatusUpdate::State::failed: return HubDesign::color(HubDesign::HubStatus::critical);
    case StatusUpdate::State::done: return HubDesign::color(HubDesign::HubStatus::ok);
    case StatusUpdate::State::running:
    case StatusUpdate::State::info: break;
    }
    return HubDesign::SystemTextStyle::secondary(palette);
}

} // namespace

StatusBoardSettingsView::StatusBoardSettingsView(StatusBoardSettings& settings, SetAccepting setAccepting,
                                                 HubCore::Scheduler& scheduler, const QString& executable,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_setAccepting(std::move(setAccepting))
    , m_examples(new StatusSendExamples(scheduler, executable))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s20));

    auto* accepting = new HubDesign::SettingsSection(
        std::nullopt,
        QCoreApplication::translate("StatusBoardSettingsView",
                                    "Statuses are kept in memory only and disappear when Brimvale quits. Each sender "
                                    "gets at most 10 updates a minute."),
        this);
    auto* acceptBlock = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("StatusBoardSettingsView", "Accept statuses from automation and the command line"),
        QCoreApplication::translate(
            "StatusBoardSettingsView",
            "Any app on this computer can then show text here. Every status shows where it came from and can never "
            "run anything."),
        accepting);
    m_acceptSwitch = acceptBlock->toggle();
    m_acceptDescription = acceptBlock->descriptionLabel();
    accepting->addWidget(acceptBlock);
    layout->addWidget(accepting);

    // The switch only asks; what it shows is always the stored setting.
    connect(m_acceptSwitch, &QCheckBox::clicked, this, [this](bool on) {
        // An empty std::function throws when called, so a page built without a callback skips it.
        if (m_setAccepting)
            m_setAccepting(on);
        // The click has already flipped the box. If the callback left the setting off, a click to
        // on is taken back here.
        syncAccepting();
    });
    connect(&settings, &StatusBoardSettings::acceptsStatusesChanged, this, &StatusBoardSettingsView::syncAccepting);

    auto* peeks = new HubDesign::SettingsSection(
        QCoreApplication::translate("StatusBoardSettingsView", "Pop Up in the Island"),
        QCoreApplication::translate("StatusBoardSettingsView",
                                    "Every status also appears in the island's Status Board tab."),
        this);
    // Usable while accepting is off, so the choice is ready for when it is on again.
    for (const StatusUpdate::State state : offeredPeekStates) {
        auto* box = new QCheckBox(displayName(state), peeks);
        m_peekSwitches.insert(state, box);
        peeks->addWidget(box);
        // The state is captured by value, since the loop variable is gone by the time of a click.
        // The clicked signal comes from the user's action and not from setChecked, so syncing
        // cannot write back to the settings.
        connect(box, &QCheckBox::clicked, this, [this, state](bool on) {
            m_settings.setPeeks(on, state);
            syncPeeks();
        });
    }
    connect(&settings, &StatusBoardSettings::peekStatesChanged, this, &StatusBoardSettingsView::syncPeeks);
    layout->addWidget(peeks);

    // The examples were created without a parent in the initializer list; from here on the page
    // owns them.
    m_examples->setParent(this);
    layout->addWidget(m_examples);
    layout->addStretch(1);

    // The boxes start unchecked and without icons, so these calls must come after all of them
    // exist.
    syncAccepting();
    syncPeeks();
    updateIcons();
}

void StatusBoardSettingsView::syncAccepting()
{
    // setChecked emits toggled when the value changes; the blocker keeps a mere refresh from
    // looking like a change to anyone connected to the switch.
    const QSignalBlocker blocker(m_acceptSwitch);
    m_acceptSwitch->setChecked(m_settings.acceptsStatuses());
}

// Reads every box again from the stored set, so one call is enough whichever state changed.
void StatusBoardSettingsView::syncPeeks()
{
    for (auto it = m_peekSwitches.cbegin(); it != m_peekSwitches.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(m_settings.peekStates().contains(it.key()));
    }
}

void StatusBoardSettingsView::updateIcons()
{
    for (auto it = m_peekSwitches.cbegin(); it != m_peekSwitches.cend(); ++it) {
        QCheckBox* box = it.value();
        // The icon is a square as high as the box's text: a font height of 16 gives a 16 by 16
        // icon, drawn for the screen's pixel ratio.
        const int size = box->fontMetrics().height();
        box->setIconSize({size, size});
        box->setIcon(HubDesign::symbolIcon(StatusStateSymbol::symbolName(it.key()), iconColor(it.key(), box->palette()),
                                           size, devicePixelRatioF()));
    }
}

void StatusBoardSettingsView::changeEvent(QEvent* event)
{
    // The colour and size are fixed in the image when it is drawn, so a new palette or font has no
    // effect on an icon until it is made again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateIcons();
    QWidget::changeEvent(event);
}

} // namespace ModuleStatusBoard
